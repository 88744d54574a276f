/*
 * Pins down how a DispatchValue converts between numbers, booleans and text, and that a conversion
 * with no usable result gives nullopt instead of a default.
 */
#include "platform/mediaplayer/dispatch_value.h"

#include <gtest/gtest.h>

namespace kvn::mediaplayer {
namespace {

TEST(MediaPlayerValue, ConvertsTheWayLateBoundCallersExpect) {
  EXPECT_EQ(DispatchValue::fromDouble(2.5).toLong(), 2);  // to even
  EXPECT_EQ(DispatchValue::fromDouble(3.5).toLong(), 4);
  // Too large for the result, so it is refused and not cut down to the nearest limit.
  EXPECT_EQ(DispatchValue::fromDouble(1e12).toLong(), std::nullopt);
  // True becomes -1 as a number, not 1.
  EXPECT_EQ(DispatchValue::fromBool(true).toLong(), -1);
  EXPECT_EQ(DispatchValue::fromBool(false).toDouble(), 0.0);
  EXPECT_EQ(DispatchValue::fromString("-2500").toLong(), -2500);
  EXPECT_EQ(DispatchValue::fromString(" 1.5 ").toDouble(), 1.5);
  EXPECT_EQ(DispatchValue::fromString("1.5").toDouble(), 1.5);
  EXPECT_EQ(DispatchValue::fromString("").toDouble(), std::nullopt);
  // The whole text must be a number; leading digits are not enough, though spaces around it are
  // accepted above.
  EXPECT_EQ(DispatchValue::fromString("12abc").toLong(), std::nullopt);
  EXPECT_EQ(DispatchValue::fromString("TRUE").toBool(), true);
  EXPECT_EQ(DispatchValue::fromString("false").toBool(), false);
  EXPECT_EQ(DispatchValue::fromLong(-1).toBool(), true);
  EXPECT_EQ(DispatchValue::fromLong(0).toBool(), false);
  EXPECT_EQ(DispatchValue::fromString("maybe").toBool(), std::nullopt);
  EXPECT_EQ(DispatchValue::fromDouble(0.25).toString(), "0.25");
  EXPECT_EQ(DispatchValue::fromBool(true).toString(), "True");
  // An empty value has a text form but no number.
  EXPECT_EQ(DispatchValue().toString(), "");
  EXPECT_EQ(DispatchValue().toLong(), std::nullopt);
  EXPECT_TRUE(DispatchValue().isEmpty());
}

}  // namespace
}  // namespace kvn::mediaplayer
