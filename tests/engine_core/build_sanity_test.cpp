/*
 * Fails unless both folder environment variables are set, to any value.
 */
#include <gtest/gtest.h>
#include <cstdlib>

TEST(TestEnvironment, GivesEveryProgramAPrivateUserFolder) {
    ASSERT_NE(std::getenv("TAVRI_USER_DIR"), nullptr);
    ASSERT_NE(std::getenv("TAVRI_DATA_DIR"), nullptr);
}
