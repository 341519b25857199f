// The local stand-in for the association's entry system and herd book, for tests, benchmarks and training.
//
// Usage: skue_simulator --certs <folder> --env <file> [--seed <file>] [--state <file>] [--pid-file <file>]
//                       [--user <name>] [--password <text>] [--lifetime <seconds>] [--lock <file>]
//
// The certificate folder holds ca.pem and the pairs server, wrongname and untrusted (.pem and .key). Every listener
// binds a free port on 127.0.0.1; the env file is written (whole, by a rename) only when all of them accept.
// SIGTERM or SIGINT stops it; --lifetime stops it anyway after that many seconds, so a test run that was killed
// before its clean-up leaves no simulator behind for long. --lock holds an exclusive lock on the file for as long as
// it runs, and gives up at once (exit code 3) when another simulator holds it: two test runs in one build folder
// take turns instead of stopping each other's simulator.

#include "Control.h"
#include "Listener.h"
#include "Services.h"
#include "Store.h"

#include <openssl/ssl.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace Simulator;

namespace {

struct Options
{
    std::string certs;
    std::string env;
    std::string seed = SKUE_SIMULATOR_DEFAULT_SEED;
    std::string state;
    std::string pidFile;
    std::string lock;
    std::string user = "skuekontor";
    std::string password = "Kanin&Avl=æble";
    int lifetime = 0;
};

Options parse(int argc, char** argv)
{
    Options o;
    std::map<std::string, std::string*> texts = {{"--certs", &o.certs}, {"--env", &o.env},          {"--seed", &o.seed},
                                                 {"--state", &o.state}, {"--pid-file", &o.pidFile}, {"--lock", &o.lock},
                                                 {"--user", &o.user},   {"--password", &o.password}};
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + name);
        const std::string value = argv[++i];
        if (name == "--lifetime")
            o.lifetime = std::stoi(value);
        else if (texts.count(name))
            *texts[name] = value;
        else
            throw std::runtime_error("unknown option " + name);
    }
    if (o.certs.empty() || o.env.empty())
        throw std::runtime_error("--certs and --env are required");
    return o;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside and renamed, so a reader sees the whole file or none.
void writeFile(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temp);
}

struct Port
{
    std::string name;
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread thread;
};

} // namespace

int main(int argc, char** argv)
{
    // A daemon keeps nothing it inherited beyond the standard streams: a lock file held open by whoever started it
    // (a build lock taken around a script) would otherwise stay locked for as long as the simulator runs.
    close_range(3, ~0U, 0);
    try {
        const Options options = parse(argc, argv);
        if (!options.lock.empty()) {
            const int fd = ::open(options.lock.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                std::cerr << "skue_simulator: " << options.lock << " is held by another simulator\n";
                return 3;
            }
            // Kept open until the process ends, which releases the lock.
        }
        // Documents of 30,000 animals are tens of megabytes: keep freed memory for the next one instead of handing
        // it back to the system and faulting it in again.
        mallopt(M_MMAP_THRESHOLD, 512 << 20);
        mallopt(M_TRIM_THRESHOLD, 1024 << 20);
        mallopt(M_TOP_PAD, 64 << 20);

        // Signals are taken by the main thread alone; the listeners' threads inherit the mask.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);

        const Json seed = Json::parse(readFile(options.seed));
        Store store(seed);
        std::mutex saveMutex;
        auto save = [&] {
            if (options.state.empty())
                return;
            std::lock_guard lock(saveMutex);
            writeFile(options.state, store.snapshot().dump(1));
        };
        if (!options.state.empty() && std::ifstream(options.state))
            store.restore(Json::parse(readFile(options.state)));

        Control control(store);
        ServiceContext context{store, control, {options.user, options.password}, std::string(), save};

        const std::string certs = options.certs + "/";
        auto tls = [&](const char* name) { return makeServerContext(certs + name + ".pem", certs + name + ".key"); };
        std::vector<Port> ports;
        auto add = [&](const std::string& name, httplib::Server* server) {
            Port p;
            p.name = name;
            p.server.reset(server);
            // A client keeps its connection for a whole action; a web server lets it ask more than five times.
            p.server->set_keep_alive_max_count(100);
            p.port = p.server->bind_to_any_port("127.0.0.1");
            if (p.port <= 0)
                throw std::runtime_error("cannot bind a port for " + name);
            ports.push_back(std::move(p));
            return ports.back().port;
        };
        const int entryPort = add("entry", new Listener(tls("server")));
        const int herdPort = add("herdbook", new Listener(tls("server")));
        const int wrongPort = add("wrongname", new Listener(tls("wrongname")));
        const int untrustedPort = add("untrusted", new Listener(tls("untrusted")));
        const int plainPort = add("plain", new Listener(nullptr));
        const int controlPort = add("control", new httplib::Server());

        context.linkBase = "https://127.0.0.1:" + std::to_string(herdPort) + "/";
        installServices(*ports[0].server, Role::Entry, "main", true, entryPort, context);
        installServices(*ports[1].server, Role::HerdBook, "main", true, herdPort, context);
        installServices(*ports[2].server, Role::HerdBook, "wrongname", true, wrongPort, context);
        installServices(*ports[3].server, Role::HerdBook, "untrusted", true, untrustedPort, context);
        installServices(*ports[4].server, Role::Both, "plain", false, plainPort, context);
        // A client that refuses a certificate leaves no request, only a failed handshake.
        control.install(*ports[5].server, save, [&ports] {
            Json list = Json::object();
            for (const Port& p : ports) {
                const auto* listener = dynamic_cast<const Listener*>(p.server.get());
                list[p.name] = {{"port", p.port}, {"handshakeFailures", listener ? listener->handshakeFailures() : 0}};
            }
            return list;
        });

        for (Port& p : ports) {
            httplib::Server* server = p.server.get();
            p.thread = std::thread([server] { server->listen_after_bind(); });
        }
        for (Port& p : ports) {
            while (!p.server->is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }

        if (!options.pidFile.empty())
            writeFile(options.pidFile, std::to_string(getpid()) + "\n");
        const std::string base = "://127.0.0.1:";
        std::ostringstream env;
        env << "ENTRY_BASE_URL=https://localhost:" << entryPort << "/\n"
            << "HERDBOOK_BASE_URL=https" << base << herdPort << "/api/\n"
            << "WRONGNAME_BASE_URL=https" << base << wrongPort << "/api/\n"
            << "UNTRUSTED_BASE_URL=https://localhost:" << untrustedPort << "/api/\n"
            << "PLAIN_HTTP_URL=http" << base << plainPort << "/\n"
            << "CA_FILE=" << certs << "ca.pem\n"
            << "CONTROL_URL=http" << base << controlPort << "/\n"
            << "USERNAME=" << options.user << "\n"
            << "PASSWORD=" << options.password << "\n"
            << "PID=" << getpid() << "\n";
        writeFile(options.env, env.str());
        std::cout << "skue_simulator: listening (pid " << getpid() << ")\n" << env.str() << std::flush;

        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            timespec wait{1, 0};
            const int sig = sigtimedwait(&signals, nullptr, &wait);
            if (sig > 0)
                break;
            if (options.lifetime > 0 &&
                std::chrono::steady_clock::now() - started > std::chrono::seconds(options.lifetime)) {
                std::cerr << "skue_simulator: lifetime of " << options.lifetime << " s is over\n";
                break;
            }
        }

        control.stop();
        for (Port& p : ports)
            p.server->stop();
        for (Port& p : ports) {
            if (p.thread.joinable())
                p.thread.join();
        }
        save();
        std::cout << "skue_simulator: stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skue_simulator: " << e.what() << "\n";
        return 1;
    }
}
