#include "FakeGame.h"
