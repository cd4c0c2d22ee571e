#pragma once
// Easing curves for tweens: a transition shape applied in, out, in-out or out-in.
// Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot in between.

namespace engine {

enum class Trans { linear, sine, quad, cubic, quart, quint, expo, circ, back, elastic, bounce };
enum class Ease { in, out, in_out, out_in };

// t is clamped to [0, 1]; NaN counts as 0.
double ease(double t, Trans trans, Ease mode);

}  // namespace engine
