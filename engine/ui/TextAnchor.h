#pragma once
// Where content sits in a rectangle: layout groups and text alignment share it.
namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine
