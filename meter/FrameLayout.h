#pragma once
// The parts of the meter's two frame words, shared by the decoder and the encoder.

namespace framelayout {
inline constexpr int phBit = 16384;         // 0x4000 of the reading word
inline constexpr int signOffset = 2000;     // the reading is the remainder minus 2000
inline constexpr int hundredthsBit = 8192;  // 0x2000 of the reading word
// After the pH test and the offset, a remainder from here on carries the 0x2000 bit.
inline constexpr int hundredthsTest = hundredthsBit - signOffset;
inline constexpr int manualBit = 16384;  // 0x4000 of the temperature word
// A temperature word from here on carries the 0x4000 bit: exactly 16384 is
// 0.0 deg C under manual compensation, shown in deg F.
inline constexpr int manualTest = manualBit;
inline constexpr int celsiusBit = 2048;   // 0x0800 of the temperature word
inline constexpr int celsiusTest = 2000;  // the meter's test is against 2000, not 2048
}  // namespace framelayout
