#include "acquisition/RunEvent.h"

QString RunEvent::name(Kind kind)
{
    switch (kind) {
        case Kind::Start:
            return u"Start"_qs;
        case Kind::Interval:
            return u"Interval changed"_qs;
        case Kind::Port:
            return u"Port changed"_qs;
        case Kind::DeviceLost:
            return u"Device lost"_qs;
        case Kind::DeviceBack:
            return u"Device back"_qs;
        case Kind::Silent:
            return u"Port silent"_qs;
        case Kind::Heard:
            return u"Port heard again"_qs;
        case Kind::LineErrors:
            return u"Line errors"_qs;
        case Kind::JournalMoved:
            return u"Journal moved"_qs;
        case Kind::DiskFull:
            return u"Journal refused by the disk"_qs;
        case Kind::DiskBack:
            return u"Journal whole again"_qs;
        case Kind::ExportSaved:
            return u"Export saved"_qs;
        case Kind::Sample:
            return u"Sample"_qs;
        case Kind::Operator:
            return u"Operator"_qs;
        case Kind::Calibration:
            return u"Calibration"_qs;
        case Kind::Note:
            return u"Note"_qs;
        case Kind::LowerLimit:
            return u"Lower limit"_qs;
        case Kind::UpperLimit:
            return u"Upper limit"_qs;
        case Kind::OutsideLimit:
            return u"Outside limit"_qs;
        case Kind::InsideLimit:
            return u"Back inside limits"_qs;
        case Kind::End:
            return u"End"_qs;
    }
    return {};
}

std::optional<RunEvent::Kind> RunEvent::kindOf(QStringView name)
{
    for (int k = 0; k <= static_cast<int>(Kind::End); ++k)
        if (RunEvent::name(static_cast<Kind>(k)) == name) return static_cast<Kind>(k);
    return std::nullopt;
}
