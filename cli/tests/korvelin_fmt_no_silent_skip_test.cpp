#include "fmt_fixture.h"
