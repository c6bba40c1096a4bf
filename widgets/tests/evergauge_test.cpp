// The endless gauge: the block's shading, its bounce, and a plain silver
// control when stopped or too narrow for bands.

#include "widgets/evergauge.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gui/tests/controltestutil.h"

namespace {

QRgb Grey(int v) { return qRgb(v, v, v); }

struct ShownGauge {
  explicit ShownGauge(int Width) {
    gauge.SetParentWidget(&host.widget);
    gauge.SetBounds(0, 0, Width, 10);
    controltest::PumpFor(10);
  }
  QImage Pixels() { return gauge.SurfaceImage(); }
  controltest::Host host{200, 100};
  TqelEverGauge gauge{nullptr};
};

TEST(EverGauge, TheBlockLeadsWithItsDarkEdgeAndBounces) {
  ShownGauge s(40);
  EXPECT_EQ(s.gauge.Width(), 40);
  s.gauge.Start();
  EXPECT_TRUE(s.gauge.Running());
  EXPECT_EQ(s.gauge.BlockWidth(), 20);
  s.gauge.Tick();
  QImage p = s.Pixels();
  EXPECT_EQ(p.pixel(19, 5), Grey(128)) << "dark edge at the right, moving right";
  EXPECT_EQ(p.pixel(0, 5), Grey(185));
  for (int x = 20; x < 40; ++x) EXPECT_EQ(p.pixel(x, 5), Grey(192)) << x;
  EXPECT_EQ(s.gauge.Position(), 8);
  // 8 and 16 fit; at 24 the block passes the edge and leaves at the right.
  s.gauge.Tick();
  s.gauge.Tick();
  EXPECT_EQ(s.gauge.Position(), 40);
  s.gauge.Tick();  // drawn beyond the right edge, then moving left
  EXPECT_EQ(s.gauge.Position(), 32);
  s.gauge.Tick();
  p = s.Pixels();
  EXPECT_EQ(p.pixel(32, 5), Grey(128)) << "dark edge at the left, moving left";
  EXPECT_EQ(p.pixel(31, 5), Grey(192));
  for (int i = 0; i < 4; ++i) s.gauge.Tick();
  EXPECT_EQ(s.gauge.Position(), -20) << "left at the left";

  s.gauge.Stop();
  EXPECT_FALSE(s.gauge.Running());
  p = s.Pixels();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(p.pixel(x, 5), Grey(192)) << x;
  s.gauge.Start();
  EXPECT_EQ(s.gauge.Position(), 0) << "again from the left";
}

TEST(EverGauge, ANarrowGaugeHasAPlainBlock) {
  ShownGauge s(10);
  s.gauge.Start();
  s.gauge.Tick();
  const QImage p = s.Pixels();
  for (int x = 0; x < 10; ++x) EXPECT_EQ(p.pixel(x, 5), Grey(192)) << x;
}

}  // namespace
