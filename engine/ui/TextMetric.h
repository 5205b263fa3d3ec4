#pragma once
// The fixed text metric of the headless canvas: every UTF-16 unit of a line is half the font size wide, a line is
// the font size times the line spacing tall. The text generator is its one user.
namespace engine::text_metric {

constexpr float kAdvance = 0.5f;  // of the font size, per UTF-16 unit

}  // namespace engine::text_metric
