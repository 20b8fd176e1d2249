#include "FormTest.h"
