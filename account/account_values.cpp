/*
 * Holds the process's single AccountValues object; callers share it by reference.
 */
#include "account/account_values.h"

namespace account {

AccountValues& Values() {
    static AccountValues values;
    return values;
}

}  // namespace account
