#pragma once
// A cool-down on the engine's frame clock.
class CDUnit {
public:
    CDUnit() = default;
    explicit CDUnit(float interval) : Interval(interval) {}
    virtual ~CDUnit() = default;

    void Trigger();
    void Reset() { _prevTime = 0; }
    bool IsInCountDown() const;

    float Interval = 1.0f;

protected:
    float _prevTime = 0;
};
