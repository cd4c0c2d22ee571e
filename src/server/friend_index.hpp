#pragma once
// Who lists whom as a friend among the server's sessions.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavri {

// A character's name, without regard to case, to the peers whose friend lists hold it,
// so that a presence notice goes straight to those who listed the name instead of looking
// through every session's list. Each peer's entry is replaced whenever its list changes.
class FriendIndex {
public:
    // `peer`'s friend list is now `names`, in place of what was indexed for it.
    void set(int peer, const std::vector<std::string>& names);
    void drop(int peer);
    // The peers listing `name`, in rising order.
    std::vector<int> listing(std::string_view name) const;

private:
    std::unordered_map<std::string, std::vector<int>> listers_;  // lower-case name -> peers
    std::unordered_map<int, std::vector<std::string>> names_;    // peer -> its lower-case names
};

}  // namespace tavri
