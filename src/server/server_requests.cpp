// ServerCore: the dispatcher of a client's numbered requests.
#include "server/accounts.hpp"
#include "server/server_core.hpp"

namespace tavri {

using engine::Json;

namespace {

Json answer(bool ok, std::string_view msg) { return Json{{"ok", ok}, {"msg", std::string(msg)}}; }

// Every reply carries "ok" and "msg", whatever a handler returned.
Json completed(Json r) {
    if (!r.is_object()) r = answer(false, "Permintaan tidak dikenal.");
    if (!r.contains("ok") || !r["ok"].is_boolean()) r["ok"] = false;
    if (!r.contains("msg") || !r["msg"].is_string()) r["msg"] = "";
    return r;
}

}  // namespace

Json ServerCore::request(int peer, std::string_view kind, const Json& raw_args) {
    PlayerSession* s = find_session(peer);
    if (!s) return answer(false, "Belum masuk.");
    // Read for every request, so what another request or the operator changed shows at once.
    Json account = acc.load_acc(s->user);
    if (account.empty()) return answer(false, "Akun tidak ditemukan.");
    static const Json no_args = Json::object();
    const Json& args = raw_args.is_object() ? raw_args : no_args;
    const std::string k(kind);

    if (auto it = requests_.find(k); it != requests_.end()) {
        Json r = completed(it->second(peer, args));
        if (!view_kinds_.contains(k)) return r;
        // The handler wrote the account itself: the view is read back.
        const PlayerSession* after = find_session(peer);
        const Json now = after ? acc.load_acc(after->user) : Json::object();
        r["account"] = Accounts::public_view(now.empty() ? account : now);
        return r;
    }

    Json out;
    if (auto it = spends_.find(k); it != spends_.end()) {
        const Json before = account;
        Spend spend = it->second(peer, account, args);
        out = completed(std::move(spend.reply));
        if (!out["ok"].get<bool>()) {
            account = before;  // a refusal charges nothing, whatever the handler touched
        } else {
            FileStep step("spend." + k);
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
        out = answer(false, "Permintaan tidak dikenal.");
    }
    out["account"] = Accounts::public_view(account);
    return out;
}

// A kind has one handler: the last one registered.
void ServerCore::add_request(std::string kind, RequestFn fn, bool account_view) {
    spends_.erase(kind);
    if (account_view) view_kinds_.insert(kind);
    else view_kinds_.erase(kind);
    requests_[std::move(kind)] = std::move(fn);
}

void ServerCore::add_spend_request(std::string kind, SpendFn fn) {
    requests_.erase(kind);
    view_kinds_.erase(kind);
    spends_[std::move(kind)] = std::move(fn);
}

}  // namespace tavri
