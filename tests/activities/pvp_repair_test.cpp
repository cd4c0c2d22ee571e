/*
 * Checks the smith's dialogue for repairs: the price, the quote, the payment and what is restored.
 * Every test begins with the same worn and carried pieces, set up after start() because start()
 * empties the bag and the equipment. Gold is set by each test, and repair_action returns a
 * dialogue node whose text and choices are compared.
 */
#include <gtest/gtest.h>

#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using engine::Json;
using test::PvpTest;

class PvpRepairTest : public PvpTest {
protected:
    Inventory& inv = Inventory::instance();
    void SetUp() override {
        PvpTest::SetUp();
        Json cfg = settings();
        cfg["repair_cost_mult"] = 1.0;
        start(cfg);
        // Price 5 each: 40 points lost worn, 80 in the bag, and one broken piece.
        inv.equip["weapon"] = 97;
        inv.equip_dur["weapon"] = 60;
        inv.bag[0] = BagEntry{99, 1, 20};
        inv.bag[1] = BagEntry{99, 1, 3};
    }
    static std::vector<std::string> labels(const Json& node) {
        std::vector<std::string> out;
        for (const auto& c : node["choices"]) out.push_back(c["label"]);
        return out;
    }
};

TEST_F(PvpRepairTest, TheQuoteNamesTheCostAndOffersTheRepair) {
    // The worn piece costs 5 * 40 / 100 = 2 and the bag piece 5 * 80 / 100 = 4, so 6 in all. The
    // broken piece adds nothing.
    EXPECT_EQ(pvp->repair_cost(), 6);
    inv.gold = 50;
    const Json node = pvp->repair_action("repair_quote");
    EXPECT_EQ(node["text"],
              "Hmm, ada goresan dan retakan. Untuk memperbaiki semua perlengkapanmu (yang dipakai dan di tas) biayanya 6 "
              "emas. Emasmu 50.");
    EXPECT_EQ(labels(node), (std::vector<std::string>{"Perbaiki semuanya (6 emas).", "Ada lagi yang ingin kubicarakan.",
                                                      "Itu saja, terima kasih."}));
    // This is the action name that the next test passes to repair_action to pay for the work.
    EXPECT_EQ(node["choices"][0]["action"], "repair");
    EXPECT_EQ(node["choices"][2]["say"], "Hati-hati di luar sana!");
    EXPECT_EQ(inv.gold, 50);  // a quote costs nothing
}

TEST_F(PvpRepairTest, RepairingPaysAndRestoresAllButTheBroken) {
    inv.gold = 5;
    // With 5 gold against a price of 6 nothing is repaired, not even in part. The {nama}
    // placeholder is still unfilled in the returned text.
    EXPECT_EQ(pvp->repair_action("repair")["text"], "Emasmu belum cukup, {nama}. Butuh 6 emas.");
    EXPECT_EQ(inv.slot_dur("weapon"), 60);
    inv.gold = 10;
    EXPECT_EQ(pvp->repair_action("repair")["text"], "*Tang! Tang!* Selesai. Senjata dan zirahmu kembali seperti baru.");
    EXPECT_EQ(inv.gold, 4);
    EXPECT_EQ(inv.slot_dur("weapon"), 100);
    EXPECT_EQ(inv.bag[0]->dur_or_full(), 100);
    EXPECT_EQ(inv.bag[1]->dur, 3);
    EXPECT_EQ(last_line(), "Perlengkapan diperbaiki (-6 emas).");
    // Nothing left to do.
    EXPECT_EQ(pvp->repair_action("repair")["text"], "Sudah tidak ada yang rusak.");
    EXPECT_EQ(pvp->repair_action("repair_quote")["text"],
              "Perlengkapanmu masih mulus, {nama}. Tidak ada yang perlu kuperbaiki.");
    EXPECT_EQ(inv.gold, 4);
    // An action that is not about repairs gives an empty node.
    EXPECT_TRUE(pvp->repair_action("rent_list").empty());
}

}  // namespace
}  // namespace tavri
