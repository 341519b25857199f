#pragma once

#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace Simulator {

class Control;
class Store;

struct Credentials
{
    std::string user;
    std::string password; // UTF-8, as the client sends it
};

// What one port serves: the entry system, the herd book under "/api/", or both by path (the plain-http port).
enum class Role
{
    Entry,
    HerdBook,
    Both
};

struct ServiceContext
{
    Store& store;
    Control& control;
    Credentials credentials;
    std::string linkBase;          // where the links in the e-mails point
    std::function<void()> changed; // after every change of the state
};

void installServices(httplib::Server& server, Role role, const std::string& listenerName, bool tls, int port,
                     ServiceContext& context);

} // namespace Simulator
