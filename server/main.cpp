// vaq-server: serve | publish <release dir> | release <manifest fields>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/app/server_app.h"
#include "server/app/shared_settings.h"
#include "server/auth/auth_service.h"
#include "server/auth/auth_store.h"
#include "server/content/content_service.h"
#include "server/content/manifest_service.h"
#include "server/content/release.h"
#include "server/core/clock.h"
#include "server/core/settings.h"
#include "server/game/game_content.h"
#include "server/live/live_commands.h"
#include "server/mail/mail_commands.h"

using namespace vaq::server;

namespace {

// Goes to stderr, with exit code 2, when the command line itself cannot be used; a command that
// fails later exits with 1 through fail().
const char* kUsage =
    "usage:\n"
    "  vaq-server serve [--data DIR] [--listen HOST:PORT] [--public-url URL]\n"
    "  vaq-server publish RELEASE_DIR [--data DIR]\n"
    "  vaq-server release --platform P --build N --min-build N --version TEXT\n"
    "                     [--channel stable] [--notes TEXT] [--sequence N] [--data DIR]\n"
    "  vaq-server confirm EMAIL [--data DIR]   (when require_email_confirmation is on)\n"
    "  vaq-server setting KEY JSON_VALUE --store URL   (a setting every process shares)\n"
    "  vaq-server mail --to EMAIL|USER_ID|all --title TEXT [--body TEXT] [--rewards JSON] [--data DIR]\n"
    "  vaq-server gift-code CODE --rewards JSON --uses N [--expires 2027-01-31T16:00:00Z] [--data DIR]\n"
    "  vaq-server live-feed open|close | gifts on|off | link up|down | state live|offline|unknown\n"
    "                       | chat ACCOUNT NICKNAME TEXT | gift ACCOUNT NICKNAME TICKETS [--data DIR]\n"
    "every command also takes --store postgresql://user@host:port/db (default: the data folder's SQLite file)\n";

// The command line after the command's name. With `error` set, the other two hold only what was
// read before the fault.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::string error;
};

// The options each command takes; anything else is refused with the usage text, so a mistyped
// option never silently falls back to a default.
const std::map<std::string, std::set<std::string>> kCommandOptions = {
    {"serve", {"data", "store", "listen", "public-url"}},
    {"publish", {"data", "store"}},
    {"release", {"platform", "build", "min-build", "version", "channel", "notes", "sequence", "data", "store"}},
    {"confirm", {"data", "store"}},
    {"setting", {"data", "store"}},
    {"mail", {"data", "store", "to", "title", "body", "rewards"}},
    {"gift-code", {"data", "store", "rewards", "uses", "expires"}},
    {"live-feed", {"data", "store"}},
};

// Reads from argv[first] on and stops at the first fault. Options and positional arguments may be
// mixed in any order, and an option given twice keeps its last value.
Args parse_args(int argc, char** argv, int first, const std::set<std::string>& known)
{
    Args a;
    for (int i = first; i < argc; ++i) {
        std::string s = argv[i];
        // True only for a leading "--". A bare "--" gives the empty name, which no command lists,
        // so it is refused as unknown.
        if (s.rfind("--", 0) == 0) {
            if (!known.count(s.substr(2))) {
                a.error = "unknown option " + s;
                return a;
            }
            if (i + 1 >= argc) {
                a.error = s + " needs a value";
                return a;
            }
            // The next argument is the value whatever it looks like, so a text may begin with
            // dashes. The ++i keeps it from being read again as an argument.
            a.options[s.substr(2)] = argv[++i];
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// Takes plain digits only: empty text, a sign or a blank gives false. The limit of 12 digits keeps
// the sum far inside 64 bits. `out` counts only when the result is true: "12x" gives false but
// leaves 12 in it.
bool to_int(const std::string& s, std::int64_t& out)
{
    if (s.empty() || s.size() > 12) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Returns the exit code 1, so a command can report and leave in one statement.
int fail(const std::string& message)
{
    std::fprintf(stderr, "vaq-server: %s\n", message.c_str());
    return 1;
}

// Finds the settings for --data and --store, which every command accepts. Without --store an empty
// optional is passed on, which leaves the choice of store to open_data_dir. On failure the result
// is empty and `error` holds the reason.
std::optional<Settings> open(const Args& a, std::string& error)
{
    auto it = a.options.find("data");
    auto store = a.options.find("store");
    auto r = open_data_dir(it != a.options.end() ? it->second : default_data_dir(),
                           store != a.options.end() ? std::optional(store->second) : std::nullopt);
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return r.settings;
}

// Runs the server until SIGINT or SIGTERM. --listen and --public-url replace the values from the
// settings, and trailing slashes are cut from the public URL wherever it came from.
int serve(const Args& a)
{
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    if (a.options.count("listen")) settings->listen = a.options.at("listen");
    if (a.options.count("public-url")) settings->public_url = a.options.at("public-url");
    while (!settings->public_url.empty() && settings->public_url.back() == '/') settings->public_url.pop_back();
    // Blocked before any thread starts, so every thread inherits the mask and a signal that
    // arrives as soon as the first request is answered is still a graceful stop.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // sigwait below needs both signals blocked in this thread as well; otherwise their default
    // action would end the process without app.stop().
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Declared before the app, which is given a reference to it, so it is destroyed after the app.
    SystemClock clock;
    ServerApp app(*settings, clock);
    if (auto e = app.start(); !e.empty()) return fail(e);
    std::fprintf(stderr, "vaq-server listening on %s (data %s, store %s)\n", settings->listen.c_str(),
                 settings->data_dir.c_str(), app.db().describe().c_str());
    int received = 0;
    // Holds the main thread here until one of the two signals arrives. Which one it was makes no
    // difference to the stop.
    sigwait(&stop_signals, &received);
    app.stop();
    std::fprintf(stderr, "vaq-server stopped\n");
    return 0;
}

// Publishes one release directory into the store and the files root, and prints its id and number
// of files.
int publish(const Args& a)
{
    if (a.positional.size() != 1) return fail("publish needs one release directory");
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    Release release;
    // Read before the store is opened, so a directory that cannot be read ends the command without
    // touching the database.
    if (auto e = read_release_dir(a.positional[0], release); !e.empty()) return fail(e);
    auto db = open_migrated_store(*settings);
    SystemClock clock;
    if (auto e = ContentService::publish(*db, settings->files_root(), release, a.positional[0], clock.unix_seconds());
        !e.empty())
        return fail(e);
    std::printf("published %s (%zu files)\n", release.release_id.c_str(), release.files.size());
    return 0;
}

// Builds the manifest fields from the options, stores them through ManifestService and prints the
// stored manifest as JSON on stdout, apart from the errors on stderr.
int release(const Args& a)
{
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    ManifestFields f;
    auto opt = [&](const char* k) { return a.options.count(k) ? a.options.at(k) : std::string(); };
    f.platform = opt("platform");
    // The channel and the notes are set only when given, so the defaults of ManifestFields stand
    // otherwise.
    if (a.options.count("channel")) f.channel = opt("channel");
    // A missing --build reaches to_int as empty text and fails, which makes the option required
    // without a test of its own; --min-build works the same way.
    if (!to_int(opt("build"), f.client_build)) return fail("--build must be a whole number");
    if (!to_int(opt("min-build"), f.min_client_build)) return fail("--min-build must be a whole number");
    f.client_version = opt("version");
    if (a.options.count("notes")) f.notes = opt("notes");
    // Left unset when the option is absent, so ManifestService::release can tell that from a given
    // number.
    if (a.options.count("sequence")) {
        std::int64_t s = 0;
        if (!to_int(opt("sequence"), s)) return fail("--sequence must be a whole number");
        f.release_sequence = s;
    }
    auto db = open_migrated_store(*settings);
    Json stored;
    if (auto e = ManifestService::release(*db, f, &stored); !e.empty()) return fail(e);
    std::printf("%s\n", stored.dump().c_str());
    return 0;
}

// Confirms the e-mail address of one account by hand. The address is normalized first, as for the
// mail command, so both find an account by the same form.
int confirm(const Args& a)
{
    if (a.positional.size() != 1) return fail("confirm needs one e-mail address");
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    auto db = open_migrated_store(*settings);
    bool found = run_write(*db, [&](WriteTransaction& tx) {
        // Leaves without a commit when no account matched; the false becomes the "no account"
        // message and exit code 1.
        if (!AuthStore::confirm(tx.conn(), normalize_email(a.positional[0]))) return false;
        tx.commit();
        return true;
    });
    return found ? 0 : fail("no account " + a.positional[0]);
}

// Stores one setting that the server processes share. Both arguments are positional: the key, then
// its value.
int setting(const Args& a)
{
    if (a.positional.size() != 2) return fail("setting needs a key and a JSON value");
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    // true and 15 are JSON as they stand, but a text needs its double quotes to reach the program,
    // so the shell must not strip them.
    Json value = Json::parse(a.positional[1], nullptr, false);
    if (value.is_discarded()) return fail("the value must be JSON (a text in double quotes)");
    auto db = open_migrated_store(*settings);
    if (auto e = set_shared_setting(*db, a.positional[0], value); !e.empty()) return fail(e);
    return 0;
}

// The mailbox's and gift codes' commands, their cards checked against the current content.
int reward_command(const std::string& command, const Args& a)
{
    // mail takes no positional argument and gift-code exactly one, which is what makes
    // positional[0] valid further down.
    if (command == "mail" ? !a.positional.empty() : a.positional.size() != 1)
        return fail(command == "mail" ? "mail takes options only" : "gift-code needs one code");
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    auto db = open_migrated_store(*settings);
    ContentService content(*db, settings->files_root(), settings->public_url);
    auto current = content.current();
    // `cards` points into this object, so `game` has to stay alive until the command has returned.
    std::shared_ptr<const GameContent> game = current ? GameContent::build(current) : nullptr;
    // Null while no content is current; the mail command then accepts card ids unchecked, and the
    // claim checks them when it pays.
    const vaq::model::CardIndex* cards = game ? &game->cards : nullptr;
    SystemClock clock;
    std::string done;
    // The command returns its error text, and `done` is printed only when that is empty.
    error = command == "mail" ? mail_command(*db, a.options, cards, clock.unix_seconds(), done)
                              : gift_code_command(*db, a.positional[0], a.options, cards, clock.unix_seconds(), done);
    if (!error.empty()) return fail(error);
    std::printf("%s\n", done.c_str());
    return 0;
}

// What the streaming room reports, fed by hand (or by a connector's script) into the store.
int live_feed(const Args& a)
{
    std::string error;
    auto settings = open(a, error);
    if (!settings) return fail(error);
    auto db = open_migrated_store(*settings);
    SystemClock clock;
    // The feed writes through the store, so this command runs as a process of its own beside the
    // server.
    StoreLiveFeed feed(*db, clock);
    std::string done;
    // The words go on unchecked; live_feed_command has to deal with a missing or unknown one.
    if (auto e = live_feed_command(feed, a.positional, done); !e.empty()) return fail(e);
    std::printf("%s\n", done.c_str());
    return 0;
}

}  // namespace

// Checks the command's name, then its options, then stray arguments, and only then runs it. A new
// command needs an entry in kCommandOptions as well as a branch below: without the entry it is
// refused as unknown, and without the branch it ends in the usage text.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[1];
    auto options = kCommandOptions.find(command);
    if (options == kCommandOptions.end()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Args a = parse_args(argc, argv, 2, options->second);
    if (!a.error.empty()) {
        std::fprintf(stderr, "vaq-server: %s\n", a.error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    // These two take options only. The other commands receive their positional arguments and deal
    // with them themselves.
    if ((command == "serve" || command == "release") && !a.positional.empty()) {
        std::fprintf(stderr, "vaq-server: unexpected argument %s\n", a.positional[0].c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Exceptions derived from std::exception, such as a store that throws while it is opened,
    // become one line on stderr and exit code 1.
    try {
        if (command == "serve") return serve(a);
        if (command == "publish") return publish(a);
        if (command == "release") return release(a);
        if (command == "confirm") return confirm(a);
        if (command == "setting") return setting(a);
        if (command == "mail" || command == "gift-code") return reward_command(command, a);
        if (command == "live-feed") return live_feed(a);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Reached only by a name listed in kCommandOptions that has no branch above.
    std::fputs(kUsage, stderr);
    return 2;
}
