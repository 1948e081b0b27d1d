// Headers precompiled for the test programs: those of cmake/TavoPch.h, QtTest when the
// program links it, and GoogleTest with GoogleMock.
#include "TavoPch.h"
#ifdef QT_TESTLIB_LIB
#include <QtTest/QtTest>
#endif
#include <gmock/gmock.h>
#include <gtest/gtest.h>
