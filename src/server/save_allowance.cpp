/*
 * Tracks a budget for five kinds of gain. left_ holds what remained at t_, and available() works
 * out the present amount from it without storing anything. take() and spend_save() both deduct
 * through spend(), but only a save moves saved_t_, which sets the cap.
 */
#include "server/save_allowance.hpp"

#include <algorithm>
#include <array>

namespace tavri {

namespace {

using Amounts = SaveAllowance::Amounts;
using Rates = SaveAllowance::Rates;
using Rate = SaveAllowance::Rate;

constexpr size_t KINDS = 5;

// The five kinds in one order, so every rule below is written once.
std::array<double*, KINDS> parts(Amounts& a) { return {&a.levels, &a.items, &a.value, &a.gold, &a.gather}; }
// Constness picks the overload: a const Amounts gives values to read, a mutable one pointers to
// write through. All three must list the kinds in the same order.
std::array<double, KINDS> parts(const Amounts& a) { return {a.levels, a.items, a.value, a.gold, a.gather}; }
std::array<Rate, KINDS> parts(const Rates& r) { return {r.levels, r.items, r.value, r.gold, r.gather}; }

}  // namespace

void SaveAllowance::start(double now, const Rates& r) {
    saved_t_ = t_ = now;
    const auto rate = parts(r);
    const auto left = parts(left_);
    for (size_t i = 0; i < KINDS; ++i) *left[i] = rate[i].extra;
}

Amounts SaveAllowance::available(double now, const Rates& r) const {
    const double accrued_min = std::max(0.0, now - t_) / 60.0;
    const double age_min = std::max(now - saved_t_, MIN_SPAN) / 60.0;
    const auto rate = parts(r);
    const auto left = parts(left_);
    Amounts out;
    const auto o = parts(out);
    // The smaller of cap and balance wins. With 3 per minute, extra 2 and 5 left by a save one
    // second ago, the cap is 3 * 5/60 + 2 = 2.25 and the balance 5.05, so 2.25 is available.
    for (size_t i = 0; i < KINDS; ++i)
        *o[i] = std::min(rate[i].per_min * age_min + rate[i].extra, left[i] + rate[i].per_min * accrued_min);
    return out;
}

void SaveAllowance::spend(double now, const Rates& r, const Amounts& used) {
    const auto avail = parts(available(now, r));
    const auto use = parts(used);
    const auto left = parts(left_);
    // Negative use counts as zero and cannot add to the budget; overuse leaves zero, not a debt.
    for (size_t i = 0; i < KINDS; ++i) *left[i] = std::max(0.0, avail[i] - std::max(0.0, use[i]));
    t_ = now;
}

void SaveAllowance::spend_save(double now, const Rates& r, const Amounts& used) {
    // Must precede the change of saved_t_, or the cap would be that of a brand-new save.
    spend(now, r, used);
    saved_t_ = now;
}

bool SaveAllowance::take(double now, const Rates& r, const Amounts& wanted) {
    const auto avail = parts(available(now, r));
    const auto want = parts(wanted);
    for (size_t i = 0; i < KINDS; ++i)
        if (want[i] > avail[i] + 1e-9) return false;
    spend(now, r, wanted);
    return true;
}

}  // namespace tavri
