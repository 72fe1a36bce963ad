// SPDX-License-Identifier: GPL-3.0-or-later
// A session manager for the end-to-end tests: speaks XSMP over ICE with the programs that
// register with it, on local connections only, and tells on stdout what they answer, one
// line each. Commands come one a line on stdin:
//   logout  asks every client to save for a shutdown, with any interaction allowed, as a
//           desktop's logout does; once all have answered, sends Die, or tells them that
//           the shutdown is cancelled when one of them cancelled it
//   save    asks for the same save and nothing more
//   die     sends Die
// It prints "listening IDS" (the value for SESSION_MANAGER), then for each client
// "registered ID", "ready" once the client has answered the save that follows its
// registration, and as they come "save-yourself-done 1" (or 0: the save failed),
// "interact-request", "interact-done cancel=0|1", "phase2-request", "shutdown-cancelled",
// "die-sent" and "closed". It ends at the end of its input or with SIGTERM.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Client {
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    bool saving = false;
    bool firstSave = false;
};

std::vector<IceConn> connections;
std::vector<std::unique_ptr<Client>> clients;
// A logout waits for every client's answer to its save before it sends Die.
bool logoutPending = false;
bool shutdownCancelled = false;
volatile std::sig_atomic_t terminated = 0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Anyone may connect who can reach the local socket, which only this machine's users can;
// the network transports that ICE also opens refuse everybody.
Bool LocalOnly(char* hostname) {
    return hostname != nullptr && std::strncmp(hostname, "local/", 6) == 0 ? True : False;
}

void Save(Client& client, bool shutdown) {
    client.saving = true;
    SmsSaveYourself(client.sms, shutdown ? SmSaveBoth : SmSaveLocal, shutdown ? True : False,
                    shutdown ? SmInteractStyleAny : SmInteractStyleNone, False);
}

void SaveAll() {
    for (const auto& client : clients) {
        Save(*client, true);
    }
}

void DieAll() {
    for (const auto& client : clients) {
        SmsDie(client->sms);
    }
    Say("die-sent");
}

void SaveAnswered() {
    const bool waiting = std::any_of(clients.begin(), clients.end(),
                                     [](const auto& client) { return client->saving; });
    if (!logoutPending || waiting) {
        return;
    }
    logoutPending = false;
    if (!shutdownCancelled) {
        DieAll();
        return;
    }
    shutdownCancelled = false;
    for (const auto& client : clients) {
        SmsShutdownCancelled(client->sms);
    }
    Say("shutdown-cancelled");
}

void Close(IceConn ice) {
    const auto found = std::find(connections.begin(), connections.end(), ice);
    if (found == connections.end()) {
        return;
    }
    connections.erase(found);
    const auto client = std::find_if(clients.begin(), clients.end(),
                                     [ice](const auto& each) { return each->ice == ice; });
    if (client != clients.end()) {
        SmsCleanUp((*client)->sms);
        clients.erase(client);
    }
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    Say("closed");
    SaveAnswered();
}

Status RegisterClient(SmsConn sms, SmPointer data, char* previousId) {
    auto* client = static_cast<Client*>(data);
    char* id = SmsGenerateClientID(sms);
    if (id == nullptr) {
        std::free(previousId);
        return 0;
    }
    SmsRegisterClientReply(sms, id);
    Say(std::string("registered ") + id);
    std::free(id);
    std::free(previousId);
    // A new client saves at once, as the protocol asks of its session manager.
    client->firstSave = true;
    Save(*client, false);
    return 1;
}

void InteractRequest(SmsConn sms, SmPointer, int) {
    Say("interact-request");
    SmsInteract(sms);
}

void InteractDone(SmsConn, SmPointer, Bool cancelShutdown) {
    Say(cancelShutdown ? "interact-done cancel=1" : "interact-done cancel=0");
    shutdownCancelled = shutdownCancelled || cancelShutdown;
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {
    Say("save-yourself-request");
}

void SaveYourselfPhase2Request(SmsConn sms, SmPointer) {
    Say("phase2-request");
    SmsSaveYourselfPhase2(sms);
}

void SaveYourselfDone(SmsConn, SmPointer data, Bool success) {
    auto* client = static_cast<Client*>(data);
    client->saving = false;
    if (client->firstSave) {
        client->firstSave = false;
        Say("ready");
    } else {
        Say(success ? "save-yourself-done 1" : "save-yourself-done 0");
    }
    SaveAnswered();
}

void CloseConnection(SmsConn sms, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    Close(SmsGetIceConnection(sms));
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void GetProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }

Status NewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    auto client = std::make_unique<Client>();
    client->sms = sms;
    client->ice = SmsGetIceConnection(sms);
    Client* data = client.get();
    clients.push_back(std::move(client));
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client = {RegisterClient, data};
    callbacks->interact_request = {InteractRequest, data};
    callbacks->interact_done = {InteractDone, data};
    callbacks->save_yourself_request = {SaveYourselfRequest, data};
    callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, data};
    callbacks->save_yourself_done = {SaveYourselfDone, data};
    callbacks->close_connection = {CloseConnection, data};
    callbacks->set_properties = {SetProperties, data};
    callbacks->delete_properties = {DeleteProperties, data};
    callbacks->get_properties = {GetProperties, data};
    return 1;
}

void Command(const std::string& line) {
    if (line == "logout") {
        logoutPending = true;
        SaveAll();
        SaveAnswered();
    } else if (line == "save") {
        SaveAll();
    } else if (line == "die") {
        DieAll();
    } else {
        std::fprintf(stderr, "xsession: no command \"%s\"\n", line.c_str());
    }
}

} // namespace

int main() {
    std::signal(SIGTERM, [](int) { terminated = 1; });
    // libICE's own handler ends the process when a client goes away unannounced.
    IceSetIOErrorHandler([](IceConn) {});
    char error[256] = "";
    if (!SmsInitialize("Tribolo tests", "1.0", NewClient, nullptr, LocalOnly, sizeof error,
                       error)) {
        std::fprintf(stderr, "xsession: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listening = nullptr;
    if (!IceListenForConnections(&count, &listening, sizeof error, error)) {
        std::fprintf(stderr, "xsession: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listening[i], LocalOnly);
        char* id = IceGetListenConnectionString(listening[i]);
        if (std::strncmp(id, "local/", 6) == 0) {
            local.push_back(listening[i]);
        }
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "xsession: no local transport to listen on\n");
        return 1;
    }
    char* ids = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    Say(std::string("listening ") + ids);
    std::free(ids);

    std::string input;
    bool inputOpen = true;
    while (inputOpen && terminated == 0) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj listen : local) {
            fds.push_back({IceGetListenConnectionNumber(listen), POLLIN, 0});
        }
        const std::vector<IceConn> open = connections;
        for (IceConn ice : open) {
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            continue;
        }
        std::size_t at = 0;
        if (fds[at++].revents != 0) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                inputOpen = false;
            } else {
                input.append(buffer, static_cast<std::size_t>(got));
            }
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                Command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (IceListenObj listen : local) {
            if (fds[at++].revents == 0) {
                continue;
            }
            IceAcceptStatus status;
            if (IceConn ice = IceAcceptConnection(listen, &status)) {
                connections.push_back(ice);
            }
        }
        for (IceConn ice : open) {
            if (fds[at++].revents == 0 ||
                std::find(connections.begin(), connections.end(), ice) == connections.end()) {
                continue;
            }
            const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
            // A connection that the client closed is gone already.
            if (std::find(connections.begin(), connections.end(), ice) == connections.end()) {
                continue;
            }
            const IceConnectStatus setup = IceConnectionStatus(ice);
            if (status != IceProcessMessagesSuccess || setup == IceConnectRejected ||
                setup == IceConnectIOError) {
                Close(ice);
            }
        }
    }
    for (IceConn ice : std::vector<IceConn>(connections)) {
        Close(ice);
    }
    IceFreeListenObjs(count, listening);
    return 0;
}
