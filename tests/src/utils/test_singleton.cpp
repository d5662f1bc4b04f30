/*
 * Pins the behaviour of singleton<T>::get_instance: the first request for a type builds the object
 * from its arguments, and later requests get that object back while their own arguments are
 * ignored. A leading SingletonRequest with its flag set forces a new build that replaces the
 * stored one. Instances outlive the test that made them, so the tests here share no types with
 * each other.
 */
#include "src/utils/singleton.h"

#include "src/errors/base_errors.h"

#include <gtest/gtest.h>

using kelta::singleton;
using kelta::SingletonRequest;

namespace
{

struct LastOpening
{
    explicit LastOpening(int delay, QString name = QStringLiteral("default"))
        : delay(delay)
        , name(std::move(name))
    {
    }
    int delay;
    QString name;
};

struct RuleA
{
    explicit RuleA(int value)
        : value(value)
    {
    }
    int value;
};

struct RuleB
{
    explicit RuleB(int value)
        : value(value)
    {
    }
    int value;
};

struct Fragile
{
    explicit Fragile(bool fail)
    {
        // Counted before the throw, so failed builds count too. The totals run from program start:
        // a failure, a success and a failed renewal make 3.
        ++attempts;
        if (fail) {
            throw kelta::ValueError(QStringLiteral("cannot build"));
        }
    }
    static inline int attempts = 0;
};

} // namespace

TEST(Singleton, FirstRequestDecidesAndRenewalReplaces)
{
    const auto first = singleton<LastOpening>::get_instance(5, QStringLiteral("first"));
    const auto second = singleton<LastOpening>::get_instance(9);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->delay, 5);
    EXPECT_EQ(second->name, QStringLiteral("first"));

    const auto renewed = singleton<LastOpening>::get_instance(SingletonRequest { ._singleton_new_instance = true }, 12);
    EXPECT_NE(renewed, first);
    // The request tag is not handed to the constructor: 12 becomes the delay, and the name falls
    // back to its default instead of keeping "first".
    EXPECT_EQ(renewed->delay, 12);
    EXPECT_EQ(renewed->name, QStringLiteral("default"));
    EXPECT_EQ(singleton<LastOpening>::get_instance(1), renewed);
    // A requester that kept the earlier instance still holds it.
    EXPECT_EQ(first->delay, 5);

    EXPECT_EQ(singleton<LastOpening>::get_instance(SingletonRequest {}, 3), renewed);
}

TEST(Singleton, EachClassHasItsOwnInstance)
{
    const auto a = singleton<RuleA>::get_instance(1);
    const auto b = singleton<RuleB>::get_instance(2);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(singleton<RuleA>::get_instance(3), a);
    EXPECT_EQ(singleton<RuleB>::get_instance(4), b);
}

TEST(Singleton, FailedConstructionStoresNothing)
{
    EXPECT_THROW(singleton<Fragile>::get_instance(true), kelta::ValueError);
    EXPECT_EQ(Fragile::attempts, 1);
    const auto built = singleton<Fragile>::get_instance(false);
    EXPECT_EQ(Fragile::attempts, 2);
    // A failed renewal keeps the earlier instance.
    EXPECT_THROW(singleton<Fragile>::get_instance(SingletonRequest { true }, true), kelta::ValueError);
    // Running the constructor with true would throw, so a normal return shows that the stored
    // object was used.
    EXPECT_EQ(singleton<Fragile>::get_instance(true), built);
    EXPECT_EQ(Fragile::attempts, 3);
}
