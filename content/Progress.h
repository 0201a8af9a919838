#pragma once
// The one record the first screen and the content start-up worker share:
// atomics only, polled on both sides, no lock.

#include <atomic>
#include <cstdint>
#include <string>

namespace kovrane::phone {

// Worker states.
enum : int32_t {
    stateChecking = 0,
    stateDownloading = 1,
    stateDone = 2,
    stateFailed = 3,
    stateStopped = 4,
    stateTidying = 5,
    stateUpdating = 6,
    stateInstalling = 7,
};
// Questions, and the answers written over them.
enum : int32_t {
    questionStorage = 2,
    questionUpdateOffered = 3,
    questionUpdateRequired = 4,
    questionOfferedFailed = 5,
    questionRequiredFailed = 6,
    answerGoOn = 10,
    answerNotNow = 11,
};

struct Progress {
    std::atomic<int64_t> bytesDone{0};
    std::atomic<int64_t> bytesTotal{0};
    std::atomic<int64_t> freeMb{-1};
    std::atomic<int32_t> state{stateChecking};
    std::atomic<int32_t> question{0};
    std::atomic<int32_t> trimmedMb{0};
    char text[80] = {};          // written by the asking side before it publishes the question
    std::string appFile;         // written before state 7
    std::string appSha256;       // what appFile was checked against, written with it
    int64_t appSize = 0;
    std::atomic<int32_t> failCode{0};
    std::atomic<int32_t> installAnswer{0};
    std::atomic<uint8_t> quit{0};
    char stopText[80] = {};      // why the worker ends the program, written before it sets state 4
    bool firstAttempt = true;
};

void startupWork(Progress& progress);

}  // namespace kovrane::phone
