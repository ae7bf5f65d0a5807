#pragma once
// The meter's two measuring modes, as a reading and the window state hold them.

inline constexpr int phMode = 0;
inline constexpr int mvMode = 1;
