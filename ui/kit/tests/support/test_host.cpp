#include "ui/kit/tests/support/test_host.h"
