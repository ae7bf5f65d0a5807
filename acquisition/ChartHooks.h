#pragma once
// The chart's operations that the acquisition tick calls at fixed points.

class ChartHooks {
public:
    virtual ~ChartHooks() = default;
    // Every tick, before the port is looked at: may double the time axis and replot.
    virtual void Check_Span() = 0;
    // On a change of measuring mode: new origin, cleared surface, new labels,
    // temperature axis shown in pH mode and hidden in mV mode.
    virtual void Reset_Chart() = 0;
    // After row sampleNo was written: draws what it adds to the trend.
    virtual void Plot_Reading() = 0;
};
