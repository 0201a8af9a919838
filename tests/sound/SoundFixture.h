#pragma once
// Sound tests: content in a temporary folder (client.log lands there too), a recording mixer in place
// of SDL_mixer, and a clock that moves only when the test says so.

#include "assets/Assets.h"
#include "content/Module.h"
#include "core/Clock.h"
#include "sound/Audio.h"
#include "tests/sound/RecordingMixer.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace kovrane::test {

struct SoundFixture : ::testing::Test {
    FakeContent content{false};
    std::string savedContent = phone::module().contentFolder;
    clock::Driven driven;
    std::unique_ptr<Assets> assets = std::make_unique<Assets>();
    std::unique_ptr<RecordingMixer> mixer = std::make_unique<RecordingMixer>();

    void SetUp() override {
        phone::module().contentFolder = content.dir.path;
        driven.advanceMs(1000);
        clock::drive(&driven);
    }
    void TearDown() override {
        mixer.reset();
        Audio::reset();
        clock::drive(nullptr);
        phone::module().contentFolder = savedContent;
    }
    // An effect file the recording mixer decodes (any file that starts like an Ogg stream).
    void effectFile(const std::string& name) const { content.write("sounds/sfx/" + name + ".ogg", "OggS effect"); }
    std::vector<std::string> soundLog() const {
        std::vector<std::string> lines;
        for (const std::string& l : content.logLines())
            if (l.rfind("[sound] ", 0) == 0) lines.push_back(l);
        return lines;
    }
    // Keeps the loader busy with a load of its own until the lock goes, so requests stay queued.
    std::unique_lock<std::mutex> holdLoader() {
        std::unique_lock<std::mutex> held(mixer->gate);
        effectFile("efhold");
        Audio::pushRequest("s:efhold");
        for (int i = 0; i < 1000 && !queuedRequests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(queuedRequests().empty()) << "the loader took the request";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return held;
    }
    // The requests waiting for the loader.
    static std::vector<std::string> queuedRequests() {
        std::lock_guard lock(Audio::mutex);
        return {Audio::requests.begin(), Audio::requests.end()};
    }
};

}  // namespace kovrane::test
