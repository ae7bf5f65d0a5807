#include "shell/Form1.h"

#include <gtest/gtest.h>
