#include "platform/SupportFolders.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (SupportFolders, FollowHomeAndCreateProductFolders)
{
    const auto home = testing_support::useFreshHome();
    EXPECT_EQ (platform::getApplicationSupportFolder(), home.getChildFile (".config"));

    const auto product = platform::getProductFolder ("Quellaro Pro");
    EXPECT_EQ (product, home.getChildFile (".config/Quellaro Pro"));
    EXPECT_TRUE (product.isDirectory());

    const auto exchange = platform::getSharedExchangeFolder();
    EXPECT_EQ (exchange, home.getChildFile (".config/TeskLabCommon"));
    EXPECT_TRUE (exchange.isDirectory());

    // A second HOME gives a second, separate set of folders.
    const auto other = testing_support::useFreshHome();
    EXPECT_NE (other, home);
    EXPECT_EQ (platform::getProductFolder ("Quellaro Pro").getParentDirectory().getParentDirectory(), other);
}
