#pragma once
// A fresh folder per test (and per process) holding the store file `path`, and a log whose
// lines the test reads; the folder goes with the test.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

class StoreFolder : public testing::Test {
protected:
    explicit StoreFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(testing::TempDir()) /
              (prefix_ + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "prefs.db").string();
        log.AddSink(&capture);
    }
    void TearDown() override {
        log.RemoveSink(&capture);
        std::filesystem::remove_all(dir);
    }

    engine::Log log;
    engine::CaptureSink capture;
    std::filesystem::path dir;
    std::string path;

private:
    std::string prefix_;
};
