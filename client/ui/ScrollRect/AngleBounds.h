/*
 * Stores the half size next to the ends so that the range can be moved by one end: SetMin and
 * SetMax shift it at constant size, while SetMinMax sets both ends and derives the size.
 */
#pragma once
// An angle range in degrees, kept as its two ends and half its size.
#include <string>

class AngleBounds {
public:
    AngleBounds() = default;
    AngleBounds(float min, float max) { SetMinMax(min, max); }

    float center() const { return m_min + m_extents; }
    float extents() const { return m_extents; }
    void SetExtents(float e) { m_extents = e; }
    float size() const { return 2 * m_extents; }
    void SetSize(float s) { m_extents = s / 2; }
    float min() const { return m_min; }
    // Moves the range: 10 to 30 has extents 10, so SetMin(50) gives 50 to 70.
    void SetMin(float min) {
        m_min = min;
        m_max = min + 2 * m_extents;
    }
    float max() const { return m_max; }
    void SetMax(float max) {
        m_max = max;
        m_min = max - 2 * m_extents;
    }
    void SetMinMax(float min, float max) {
        m_min = min;
        m_max = max;
        m_extents = (max - min) / 2;
    }
    std::string ToString() const;

    float m_extents = 0;
    float m_max = 0;
    float m_min = 0;
};
