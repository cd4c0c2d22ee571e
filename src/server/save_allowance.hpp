#pragma once

namespace tavri {

// What a character's saves may gain beyond what the server credited itself: levels,
// items, their value, gold and gathering levels. It accrues with real time at the
// configured rates, never beyond what one save of that age may hold (its share of the
// rates over at least MIN_SPAN seconds, plus a fixed extra), and what is used is spent.
// So many small saves add up to the intended rates instead of an extra per save.
class SaveAllowance {
public:
    // One kind of gain: the rate per minute and the extra one save may always have.
    struct Rate {
        double per_min = 0, extra = 0;
    };
    struct Rates {
        Rate levels, items, value, gold, gather;
    };
    struct Amounts {
        double levels = 0, items = 0, value = 0, gold = 0, gather = 0;
    };
    static constexpr double MIN_SPAN = 5.0;

    // A character taken into play at `now` starts with one save's extras.
    void start(double now, const Rates& r);
    // What may be gained at `now`.
    Amounts available(double now, const Rates& r) const;
    // A save accepted at `now` used `used` of what was available then.
    void spend_save(double now, const Rates& r, const Amounts& used);
    // Takes `wanted` at `now` outside a save (a gain the server hears of before the save
    // that holds it); false, taking nothing, when not all of it is there.
    bool take(double now, const Rates& r, const Amounts& wanted);

private:
    void spend(double now, const Rates& r, const Amounts& used);

    double saved_t_ = 0;  // the last accepted save: the age that limits one save
    double t_ = 0;        // the last spending: accrual runs from here
    Amounts left_;
};

}  // namespace tavri
