// The test framework, for test executables.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
