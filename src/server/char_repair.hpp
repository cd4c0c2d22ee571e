#pragma once

#include <cstdint>
#include <string>

namespace tavri {

class Accounts;

// Brings the account and character folders back into agreement at start-up,
// after a crash in the middle of creating or deleting a character:
// an account entry whose file is missing or belongs to another account is
// dropped, and a character file that its owner does not list is moved aside
// ("<file>.lost_<unix time>"), never removed, which frees its name. A file
// from before owners were written is given to the one account listing it.
class CharRepair {
public:
    struct Report {
        int dropped = 0;      // account entries without a file of their own
        int moved_aside = 0;  // files no account lists
        int adopted = 0;      // files without an owner given one
        int renamed = 0;      // entries whose case differed from the record's name
        bool clean() const { return dropped + moved_aside + adopted + renamed == 0; }
    };

    CharRepair(const Accounts& accounts, std::string char_dir);
    Report run(int64_t now);

private:
    const Accounts& accounts_;
    std::string char_dir_;
};

}  // namespace tavri
