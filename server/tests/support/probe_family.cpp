#include "server/tests/support/probe_family.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server::testing {

namespace {
const char* kTable = "vaq_probe_events";

std::optional<Json> read_note(Connection& c, const Json& id)
{
    if (!id.is_string()) return std::nullopt;
    auto st = c.prepare("SELECT id, user_id, body, created_at FROM vaq_probe_events WHERE id = ?");
    st.bind(1, id.get<std::string>());
    if (!st.step()) return std::nullopt;
    return Json{{"id", st.text(0)}, {"user_id", st.text(1)}, {"body", st.text(2)}, {"created_at", st.int64(3)}};
}
}  // namespace

void ProbeFamily::install(ServiceContext& context)
{
    // Tests only: the table comes with the family instead of a migration folder.
    run_write(context.db, [](WriteTransaction& tx) {
        tx.conn().exec("CREATE TABLE IF NOT EXISTS vaq_probe_events (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
                       "body TEXT NOT NULL, created_at BIGINT NOT NULL)");
        tx.commit();
    });
    context.hub.add_table(
        kTable,
        [](const std::string& user, const std::string& column, const std::string& value) {
            return column == "user_id" && !user.empty() && value == user;
        },
        {"user_id"}, read_note);

    ChangePipeline& pipeline = context.pipeline;
    context.gateway.add_routine("vaq_probe_note", RoutineAccess::signed_in, [&pipeline](const Caller& caller, const Json& body) {
        Params p(body);
        std::string request = p.text("p_request");
        std::string text = p.text("p_text");
        std::int64_t coins = p.integer("p_coins", 0);
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (!crypto::is_uuid(request)) return RoutineReply::refuse(Refusal::bad_param("p_request"));
        ChangePlan plan;
        plan.routine = "vaq_probe_note";
        plan.request_id = request;
        plan.placement = RulePlacement::in_transaction;
        return pipeline.run(caller.user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
            std::string id = crypto::uuid_v4();
            ch.conn.prepare("INSERT INTO vaq_probe_events (id, user_id, body, created_at) VALUES (?, ?, ?, ?)")
                .bind(1, id)
                .bind(2, ch.user_id)
                .bind(3, text)
                .bind(4, ch.now)
                .run();
            std::int64_t held = ch.state.value("coins", std::int64_t{0});
            // Refused after the insert: the pipeline's rollback must take the note back too.
            if (coins < 0 || coins > held) return Refusal::rule("记忆碎片不足。");
            ch.state["coins"] = held - coins;
            ch.reply["note"] = id;
            ch.publish(kTable, {{"id", id}, {"user_id", ch.user_id}, {"body", text}, {"created_at", ch.now}});
            return std::nullopt;
        });
    });
}

// Linked into vaq-server-probe (and the test programs), so their ServerApp installs it.
const bool kRegistered = [] {
    linked_families().push_back([] { return std::make_unique<ProbeFamily>(); });
    return true;
}();

}  // namespace vaq::server::testing
