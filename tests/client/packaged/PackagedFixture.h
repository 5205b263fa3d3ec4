#pragma once
// Tests over packed content: the packaged folder of one of the two packs next
// to the test program, a scratch persistent folder, and routines driven to
// their end while frames step without moving the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Platform.h"
#include "engine/core/Routine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace krel::test {

inline std::filesystem::path PackOutput(const std::string& pack) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / pack;
}

class PackagedFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::Application::SetStreamingAssetsPath(scratch.path().string() + "/packaged");
        engine::Application::SetPersistentDataPath(scratch.path().string() + "/persistent");
        std::filesystem::create_directories(scratch.path() / "packaged");
    }
    void TearDown() override {
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    void UsePackaged(const std::string& pack) {
        engine::Application::SetStreamingAssetsPath((PackOutput(pack) / "packaged").string());
    }
    std::string WritePackaged(const std::string& name, std::string_view bytes) {
        return scratch.Write("packaged/" + name, bytes);
    }

    // Runs a hand-driven routine to its end; fails the test after 10 s of real time.
    template <class T>
    T Run(engine::Task<T> task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (task.MoveNext()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the routine did not end";
                break;
            }
            Step(0.0);
            std::this_thread::yield();
        }
        if (auto e = task.exception()) std::rethrow_exception(e);
        if constexpr (!std::is_void_v<T>) return std::move(task.Result());
    }

    TempDir scratch;
};

}  // namespace krel::test
