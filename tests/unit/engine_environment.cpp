// Starts the pieces of the engine every unit test relies on: the core state with its API table and
// the engine's locks, as pre-initialisation does.
#include <gtest/gtest.h>

#include "core/core.h"
#include "threads/threads.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        OVI_CreateThreadRegistryLock();
        OVI_ResetCoreState();
        OVI_CreateNamedLocks();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
