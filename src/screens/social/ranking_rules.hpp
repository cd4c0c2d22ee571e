#pragma once
// What the ranking window shows, apart from its widgets: the board and gathering kind
// chosen (kept while the window is hidden), the server's last answer, and the fetch that
// each choice starts. Only the answer to the latest fetch is taken; one that comes after
// a newer choice, or after the window closed, is dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "screens/modal/server_requests.hpp"

namespace tavri {

class RankingRules {
public:
    struct Choice {
        const char* key;
        const char* label;
    };
    static const std::vector<Choice>& boards();
    static const std::vector<Choice>& kinds();

    explicit RankingRules(ServerRequests& server);

    // Clears what was shown and asks for the chosen board; offline it asks nothing.
    // `changed` runs whenever what is shown changes.
    void fetch();
    // The window closed: answers still on their way are dropped.
    void drop_pending();
    // A press on a board or kind button: false (and no fetch) for the one already chosen.
    bool choose_board(const std::string& key);
    bool choose_kind(const std::string& key);

    const std::string& board() const { return board_; }
    const std::string& kind() const { return kind_; }
    bool loading() const { return loading_; }
    const std::string& error() const { return error_; }
    const engine::Json& rows() const { return engine::json_array(data_, "rows"); }
    // The two number headers of the board shown.
    std::vector<std::string> headers() const;
    // What the list says without rows: loading, the error, or the board's empty text.
    std::string list_note() const;
    // The own-place line: empty while loading or after a failure.
    std::string own_place() const;

    std::function<void()> changed;

private:
    void show();

    ServerRequests& server_;
    std::string board_ = "level", kind_ = "all";
    engine::Json data_ = engine::Json::object();
    bool loading_ = false;
    std::string error_;
    // Counts fetches; an answer carries the count it was asked with.
    int asked_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace tavri
