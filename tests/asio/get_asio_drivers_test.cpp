// GetAsioDrivers is the process's one list: made at the first call, which reads the
// registrations then and only then. A program of its own, since the list then lives,
// with COM initialised, until the process ends.
#include <gtest/gtest.h>

#include "device/asio_drivers.h"
#include "tests/asio/asio_registry_fixture.h"

namespace {

using asiotest::Brx;
using asiotest::Tkv;

class GetAsioDriversTest : public asiotest::AsioRegistryTest {};

TEST_F(GetAsioDriversTest, ReadsTheRegistrationsAtTheFirstCallOnly) {
    RegisterStandIn(Tkv());
    AsioDrivers& drivers = GetAsioDrivers();
    EXPECT_EQ(&drivers, &GetAsioDrivers());

    // A driver installed while the process runs is seen at its next start only.
    RegisterStandIn(Brx());
    EXPECT_EQ(1, GetAsioDrivers().getNumDrivers());
    EXPECT_EQ(-1, GetAsioDrivers().openDriverByName(Brx().registeredName));
    {
        AsioDrivers fresh;
        EXPECT_EQ(2, fresh.getNumDrivers());
    }

    // The utilities' check: open, close at once; every check creates the object afresh.
    for (int check = 0; check < 3; ++check) {
        const long index = GetAsioDrivers().openDriverByName(Tkv().registeredName);
        ASSERT_EQ(0, index) << "check " << check;
        GetAsioDrivers().closeDriver(index);
    }
    // And one removed while it runs still counts as listed; its object is still made
    // from the class, which stays registered.
    sim::UnregisterAsioName(Tkv().registeredNameW);
    EXPECT_EQ(0, GetAsioDrivers().openDriverByName(Tkv().registeredName));
    GetAsioDrivers().closeDriver(0);
}

}  // namespace
