// The room service as an open room uses it, by the engine's public functions: the user's own service, and one
// over TCP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/connections/Room.h"
#include "engine/connections/TransportChoice.h"
#include "engine/roomservice/RoomServicePlace.h"
#include "platform/Connections.h"
#include "platform/GraphQLClient.h"
#include "platform/RESTfulAPI.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/TemporaryFolder.h"
#include "tests/engine/roomservice/ServingThread.h"

namespace Corvanta::Engine {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class NotesInRoom : public ::testing::Test {
protected:
    NotesInRoom() {
        const char* const before = std::getenv("XDG_RUNTIME_DIR");
        if (before != nullptr) former = before;
        ::setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
        options.configurationFolder = folder.path / "configuration";
        options.logFile = folder.File("engine.log");
        options.logLevel = 1;
        options.soundOutput = SoundOutput::Silent;
    }
    ~NotesInRoom() override {
        SetNotesListener({});
        Leave();
        Shutdown();
        EngineOptions after;
        after.configurationFolder = folder.path / "unused";
        EXPECT_EQ(Configure(after), std::nullopt);
        Shutdown();
        if (former) {
            ::setenv("XDG_RUNTIME_DIR", former->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // In a room of this process, whatever it is called.
    void Enter() {
        ASSERT_EQ(Configure(options), std::nullopt);
        EngineOptions embedded = options;
        embedded.room.clear();
        ASSERT_TRUE(Room::Open(CurrentOptions(), "Me", "session", ChooseTransport(embedded, "Me")));
    }
    static void Leave() { Connections_CloseConnection(); }
    [[nodiscard]] static bool Becomes(NotesStatus status) {
        return Eventually([&] { return GetNotesStatus() == status; });
    }
    [[nodiscard]] NotesClient Other() const { return {ServiceOf(options), options.room}; }

    TemporaryFolder folder;
    EngineOptions options;

private:
    std::optional<std::string> former;
};

TEST_F(NotesInRoom, AreThoseOfTheOpenRoom) {
    EXPECT_EQ(GetNotesStatus(), NotesStatus::NoRoom);
    EXPECT_FALSE(SetNotes("lost", ""));
    std::mutex mutex;
    std::vector<std::string> told;
    SetNotesListener([&](const std::string& text) {
        const std::lock_guard lock(mutex);
        told.push_back(text);
    });
    options.room = "review";
    Enter();
    EXPECT_TRUE(Becomes(NotesStatus::Kept));
    EXPECT_TRUE(SetNotes("mine", GetNotes()));
    EXPECT_TRUE(Becomes(NotesStatus::Kept));
    const auto kept = Other().Get();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->text, "mine");
    EXPECT_EQ(Other().Put(kept->revision, "mine\ntheirs"), 200U);
    EXPECT_TRUE(Eventually([] { return GetNotes() == "mine\ntheirs"; }));
    EXPECT_TRUE(Eventually([&] {
        const std::lock_guard lock(mutex);
        return told == std::vector<std::string>{"mine\ntheirs"};
    }));
    Leave();
    EXPECT_EQ(GetNotesStatus(), NotesStatus::NoRoom);
    EXPECT_EQ(GetNotes(), "");
    // Its notes are another room's.
    options.room = "other";
    Enter();
    EXPECT_TRUE(Becomes(NotesStatus::Kept));
    EXPECT_EQ(GetNotes(), "");
}

TEST_F(NotesInRoom, AreThereTheNextTime) {
    Enter();
    EXPECT_TRUE(Becomes(NotesStatus::Kept));
    // The room is closed before anybody has had the time to send them.
    EXPECT_TRUE(SetNotes("last words", GetNotes()));
    Leave();
    // As a logout does.
    std::filesystem::remove_all(folder.path / "corvanta");
    Enter();
    EXPECT_TRUE(Eventually([] { return GetNotes() == "last words"; }));
}

TEST_F(NotesInRoom, TakeOverThoseOfAFormerVersion) {
    ASSERT_EQ(Configure(options), std::nullopt);
    WriteSetting("Room.Notes", "old notes");
    Enter();
    EXPECT_TRUE(Eventually([this] {
        const auto kept = Other().Get();
        return kept && kept->text == "old notes";
    }));
    EXPECT_EQ(GetNotes(), "old notes");
    EXPECT_TRUE(Eventually([] { return ReadSetting("Room.Notes").empty(); }));
}

TEST_F(NotesInRoom, GoToTheServiceThatTheOptionsName) {
    constexpr const char* kToken = "open-sesame-4711";
    ServingThread serving({.address = "127.0.0.1", .token = kToken, .database = folder.File("shared")});
    options.room = "review";
    options.service = "http://127.0.0.1:";
    options.service += std::to_string(serving.port);
    options.service += '/';
    options.serverToken = kToken;
    Enter();
    EXPECT_FALSE(std::filesystem::exists(folder.path / "corvanta" / "room-service.socket"));
    EXPECT_EQ(GraphQLClient_GetStoredToken(), kToken);
    EXPECT_TRUE(Becomes(NotesStatus::Kept));
    EXPECT_TRUE(SetNotes("shared", GetNotes()));
    EXPECT_TRUE(Eventually([this] {
        const auto kept = Other().Get();
        return kept && kept->text == "shared";
    }));
    EXPECT_TRUE(RESTApi_SendConnectivityLog("session", "then", 1.0, "me", 1, 1.0, 1, "Wi-Fi", "Chip", "1%",
                                            "2%", "6.1", "System", "stream"));
    serving.Stop();
    EXPECT_TRUE(Becomes(NotesStatus::Unreachable));
    EXPECT_TRUE(SetNotes("shared and kept", GetNotes()));
    Leave();
    EXPECT_THAT(ReadSetting("Room.UnsentNotes"), HasSubstr("shared and kept"));
    EXPECT_THAT(folder.Read("engine.log"), Not(HasSubstr(kToken)));
}

// At a service that others use too, the notes of all rooms without a name would be one.
TEST_F(NotesInRoom, StayOnThisMachineInARoomThatNobodyElseKnows) {
    ServingThread serving({.address = "127.0.0.1", .token = "token", .database = folder.File("shared")});
    options.service = "http://127.0.0.1:";
    options.service += std::to_string(serving.port);
    options.serverToken = "token";
    const ServiceAddress shared{.socket = {}, .url = options.service, .token = "token"};
    for (const auto& [room, isPrivate] : {std::pair{"own-0815", true}, std::pair{"", false}}) {
        options.room = room;
        options.isPrivate = isPrivate;
        Enter();
        EXPECT_TRUE(Becomes(NotesStatus::Kept));
        EXPECT_EQ(GraphQLClient_GetStoredToken(), "") << "it is for the service that is not asked";
        EXPECT_TRUE(SetNotes("my own", GetNotes()));
        EXPECT_TRUE(Eventually([] {
            const auto kept = NotesClient({.socket = UserRoomService().socket}, "").Get();
            return kept && kept->text == "my own";
        }));
        Leave();
        EXPECT_EQ(NotesClient(shared, room).Get().value_or(NotesText{}), NotesText{});
    }
}

TEST_F(NotesInRoom, SayWhenTheTokenGoesInTheClear) {
    options.room = "review";
    options.serverToken = "open-sesame-4711";
    const auto logged = [this](const std::string& server, const std::string& service) {
        std::filesystem::remove(options.logFile);
        options.server = server;
        options.service = service;
        EXPECT_EQ(Configure(options), std::nullopt);
        // Another file has the first one written to its end.
        EngineOptions after = options;
        after.logFile = folder.File("after.log");
        after.server = after.service = "";
        EXPECT_EQ(Configure(after), std::nullopt);
        return std::filesystem::exists(options.logFile) ? folder.Read("engine.log") : std::string();
    };
    EXPECT_THAT(logged("ws://host:8188", "http://other/"),
                HasSubstr("The token goes to ws://host:8188 and http://other in the clear"));
    EXPECT_THAT(logged("wss://host", "https://other:1"), Not(HasSubstr("in the clear")));
    EXPECT_THAT(logged("ws://127.0.0.1:1", "http://localhost:2"), Not(HasSubstr("in the clear")));
    EXPECT_THAT(logged("ws://[::1]:1", ""), Not(HasSubstr("in the clear")));
    EXPECT_THAT(logged("ws://[fe80::1]:1", ""), HasSubstr("to ws://[fe80::1]:1 in the clear"));
    EXPECT_THAT(logged("ws://127.example", ""), HasSubstr("in the clear"));
    EXPECT_THAT(folder.Read("after.log") + folder.Read("engine.log"), Not(HasSubstr("sesame")));
}

TEST_F(NotesInRoom, WantAServiceWithAnAddressAndAToken) {
    const auto problem = [this](const std::string& service, const std::string& token) {
        options.service = service;
        options.serverToken = token;
        return Configure(options).value_or("");
    };
    for (const char* const service : {"host:80", "ftp://host", "http://", "http://host/path",
                                      "http://me@host", "http://host?a", "nonsense", "http://host:port",
                                      "http://host:0", "http://[::1", "http://[host]", "http://host:80#a"}) {
        EXPECT_THAT(problem(service, "token"), HasSubstr("address is none like")) << service;
    }
    EXPECT_THAT(problem("http://me:secret@host", "token"), Not(HasSubstr("secret")));
    EXPECT_THAT(problem("http://host:80", ""), HasSubstr("wants a token"));
    EXPECT_THAT(problem("http://host:80", "secret token"), Not(HasSubstr("secret")));
    options.certificateAuthority = folder.File("missing.pem");
    EXPECT_THAT(problem("https://host:80", "token"), HasSubstr("missing.pem"));
    EXPECT_EQ(problem("http://host:80/", "token"), "");
    EXPECT_EQ(problem("http://[::1]:80", "token"), "");
}

TEST_F(NotesInRoom, ComeWithTheProfileAndTheSessions) {
    ASSERT_EQ(Configure(options), std::nullopt);
    WriteSetting("Profile.Id", "me");
    WriteSetting("Profile.DisplayName", "Me Myself");
    options.room = "review";
    Enter();
    const auto ask = [this](const std::string& target) {
        const auto answer = SendRequest(ServiceOf(options), {"GET", target, {}});
        return StatusOf(answer) == 200U ? answer->body : std::string();
    };
    EXPECT_TRUE(Eventually([&] { return ask("/profile?id=me").find("Me Myself") != std::string::npos; }));
    GraphQLClient_CreateSessionMutation("review", "cut", "me", false, "2024-03-01T12:34:56Z", "17");
    EXPECT_TRUE(Eventually([&] {
        return ask("/sessions?room=review") ==
               R"({"sessions":[{"begun":"2024-03-01T12:34:56Z","id":"17","name":"cut"}]})";
    }));
    GraphQLClient_StopCurrentRecordingMutation("review");
    EXPECT_TRUE(Eventually([&] { return ask("/sessions?room=review").find("ended") != std::string::npos; }));
    GraphQLClient_CreateSessionMutation(nullptr, nullptr, nullptr, false, nullptr, nullptr);
    GraphQLClient_StopCurrentRecordingMutation(nullptr);
}

// The room itself goes on.
TEST_F(NotesInRoom, StayHereWhereTheServiceCanKeepNothing) {
    std::filesystem::create_directories(folder.path / "configuration" / "room-service.sqlite");
    Enter();
    EXPECT_TRUE(GetRoomStatus().connected);
    EXPECT_TRUE(Becomes(NotesStatus::Unreachable));
    EXPECT_TRUE(SetNotes("here", GetNotes()));
    EXPECT_EQ(GetNotes(), "here");
    EXPECT_TRUE(GetRoomStatus().connected);
    Leave();
    EXPECT_THAT(folder.Read("engine.log"), HasSubstr("cannot be opened"));
}

}  // namespace
}  // namespace Corvanta::Engine
