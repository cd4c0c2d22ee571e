// ServerCore: the dispatcher of a client's numbered requests.
#include "server/accounts.hpp"
#include "server/server_core.hpp"

namespace tavri {

using engine::Json;

namespace {

Json answer(bool ok, std::string_view msg) { return Json{{"ok", ok}, {"msg", std::string(msg)}}; }

// Every reply carries "ok" and "msg", whatever a handler returned.
Json completed(Json r) {
    if (!r.is_object()) r = answer(false, RequestTable::kUnknown);
    if (!r.contains("ok") || !r["ok"].is_boolean()) r["ok"] = false;
    if (!r.contains("msg") || !r["msg"].is_string()) r["msg"] = "";
    return r;
}

}  // namespace

Json ServerCore::request(int peer, std::string_view kind, const Json& args) {
    PlayerSession* s = find_session(peer);
    if (!s) return answer(false, "Belum masuk.");
    // Read for every request, so what another request or the operator changed shows at once.
    Json account = acc.load_acc(s->account.user);
    if (account.empty()) return answer(false, "Akun tidak ditemukan.");
    const RequestTable::Match m = requests.match(kind, args);

    if (m.row && m.row->fn) {
        Json r = completed(m.row->fn(peer, m.args));
        if (!m.row->account_view) return r;
        // The handler wrote the account itself: the view is read back.
        const PlayerSession* after = find_session(peer);
        const Json now = after ? acc.load_acc(after->account.user) : Json::object();
        r["account"] = Accounts::public_view(now.empty() ? account : now);
        return r;
    }

    Json out;
    if (m.row && m.row->spend) {
        const Json before = account;
        Spend spend = m.row->spend(peer, account, m.args);
        out = completed(std::move(spend.reply));
        if (!out["ok"].get<bool>()) {
            account = before;  // a refusal charges nothing, whatever the handler touched
        } else {
            FileStep step("spend." + m.row->kind);
            step.write(acc.path_of(engine::json_str(account, "user", "")), Accounts::file_text(account));
            for (auto& [path, text] : spend.files) step.write(std::move(path), std::move(text));
            if (!commit(step)) {
                account = before;
                out = answer(false, kSaveFailed);
            } else if (spend.apply) {
                spend.apply();
            }
        }
    } else {
        out = answer(false, m.row ? RequestTable::kUnknown : m.refusal);
    }
    out["account"] = Accounts::public_view(account);
    return out;
}

}  // namespace tavri
