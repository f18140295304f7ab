#pragma once
// While it lives, the calling thread obeys file permissions even when the
// tests run as root: it takes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH out of
// the thread's effective capabilities (they stay permitted) and puts them back
// at the end. Without root it changes nothing.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport
{

class TPermissionsEnforced
{
public:
    TPermissionsEnforced()
    {
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FLowered = ::syscall(SYS_capset, &FHeader, lowered) == 0;
    }
    ~TPermissionsEnforced()
    {
        if (FLowered)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TPermissionsEnforced(const TPermissionsEnforced &) = delete;
    TPermissionsEnforced &operator=(const TPermissionsEnforced &) = delete;

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FLowered = false;
};

} // namespace testsupport
