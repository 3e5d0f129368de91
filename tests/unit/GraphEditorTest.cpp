// SPDX-License-Identifier: GPL-3.0-or-later
// The routing page against a driver in memory: its geometry, and its drag state machine fed
// with synthetic mouse events as the framework would deliver them.
#include "DriverChannelFake.h"
#include "panels/PageGeometry.h"
#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/RoutingPageMouse.h"
#include "support/SettleRequests.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Connection = RouteGraph::Connection;
using Point = juce::Point<float>;

// Direction is seen from the router, not from the name: winOut, asioOut and deviceIn are sources
// and show output pins, while winIn, asioIn and deviceOut are destinations and show input pins. A
// connection runs from the first group to the second.
constexpr auto winIn = RouteGraph::winIn, winOut = RouteGraph::winOut, asioIn = RouteGraph::asioIn,
               asioOut = RouteGraph::asioOut, deviceIn = RouteGraph::deviceIn, deviceOut = RouteGraph::deviceOut;

Connection connection (juce::uint32 source, int sourceChannel, juce::uint32 destination, int destinationChannel)
{
    return RouteGraph::connection (source, sourceChannel, destination, destinationChannel);
}

// Runs the real page and its request thread against a driver held in memory. Tests set the
// driver's routing directly, act on the page through synthetic mouse events, wait with settle()
// until the requests are answered, and then compare three views: the page's graph, its curves and
// the routing the driver ended up with. Calling makePage() comes after the starting routes are
// set, because showing the page makes the first read.
class GraphEditorFixture : public ::testing::Test
{
protected:
    GraphEditorFixture() { world->addDriver ("0001", "/run/devices/0001/global"); }
    ~GraphEditorFixture() override { world->setGate (false); } // a failed test never leaves a request held

    // The page, hidden, with the driver's request thread (the channel open unless
    // `driverOpen` is cleared first).
    void makeHiddenPage()
    {
        requests = std::make_unique<DriverRequests> (std::make_unique<FakeDriverDevices> (world), nullptr);
        // The channel is opened before the request thread starts, so the page's first read already
        // finds a driver. With driverOpen cleared, the same page runs without one.
        if (driverOpen)
            requests->openNow();
        requests->start();
        page = std::make_unique<GraphEditorPanel> (requests.get());
        page->setBounds (PageGeometry::pageLocal);
    }

    // The page shown, once its first routing read is shown.
    void makePage()
    {
        makeHiddenPage();
        // Showing the page lays out the boxes and asks for the routing, so pins can be looked up
        // only after this step.
        page->setVisible (true); // as the routing button shows it
        mouse = std::make_unique<RoutingPageMouse> (*page);
        settle();
    }

    // Waits until the page's requests are answered and their replies shown.
    void settle() { ASSERT_TRUE (settleRequests (*requests)); }

    // Runs one timer tick by hand, so a test does not wait out the poll interval.
    void poll()
    {
        page->timerCallback();
        settle();
    }

    // Changes the driver behind the page's back. It does not pass through the page's requests, so
    // writes() does not count it and the page learns of it at its next read.
    void setDriverRoutes (const RouteMatrix& matrix)
    {
        std::array<uint8_t, RouteMatrix::byteCount> bytes{};
        matrix.writeTo (bytes.data());
        world->setRouting (bytes.data());
    }

    RouteMatrix driverRoutes() const
    {
        const auto bytes = world->routingBytes();
        return RouteMatrix::readFrom (bytes.data());
    }

    // Routing writes the driver has received so far.
    size_t writes() const { return sentCommands (RouteGraph::routingWriteCommand); }
    size_t reads() const { return sentCommands (RouteGraph::routingReadCommand); }

    size_t sentCommands (uint32_t command) const
    {
        // The request thread adds to this list while the test thread counts, so both need the
        // lock.
        const std::lock_guard<std::mutex> g (world->lock);
        return static_cast<size_t> (std::count_if (world->sentInputs.begin(), world->sentInputs.end(),
                                                   [command] (const std::vector<uint8_t>& input) {
                                                       // The size is checked first so that the command word
                                                       // is read only from inputs of the full command size.
                                                       return input.size() == DriverFrame::commandSize &&
                                                              DriverFrame::getWord (input.data()) == command;
                                                   }));
    }

    PinComponent& pin (juce::uint32 node, int channelIndex, bool isInput) const
    {
        return mouse->pin (node, channelIndex, isInput);
    }

    Point centreOf (const juce::Component& c) const { return mouse->centreOf (c); }

    juce::MouseEvent event (juce::Component& target, Point at, Point pressedAt, bool dragged,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) const
    {
        return mouse->event (target, at, pressedAt, dragged, mods);
    }

    // Leaves the button down: the curve is still in hand afterwards and no settle is done.
    // dragPin() is the full gesture, including the release and the wait for its write.
    void pressAndDrag (PinComponent& from, Point to) { mouse->pressAndDrag (from, to); }
    void dragPin (PinComponent& from, Point to)
    {
        mouse->dragPin (from, to);
        settle();
    }
    void pullOff (ConnectorComponent& c, Point grab, Point to)
    {
        mouse->pullOff (c, grab, to);
        settle();
    }
    static Point pointOnCurve (const ConnectorComponent& c, float fraction)
    {
        return RoutingPageMouse::pointOnCurve (c, fraction);
    }

    // For curves that must be on the page. Tests that expect a curve to be gone ask the page for
    // the pointer instead.
    ConnectorComponent& connectorFor (const Connection& c) const
    {
        auto* found = page->getConnectorFor (c);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // Shared with the fake devices that the requests own, so the driver's state can be set and
    // inspected from the test while the request thread uses it.
    std::shared_ptr<FakeDriverWorld> world = std::make_shared<FakeDriverWorld>();
    bool driverOpen = true;
    std::unique_ptr<DriverRequests> requests; // outlives the page
    std::unique_ptr<GraphEditorPanel> page;
    std::unique_ptr<RoutingPageMouse> mouse;

    const Point emptySpace{420.0f, 180.0f}; // between the two rows of boxes
};

// -- geometry ---------------------------------------------------------------------------

TEST_F (GraphEditorFixture, BoxesSitAtTheirNodesWithPinsOnlyOnTheirShownSideFacingEachOther)
{
    makePage();
    // One of the two pin counts is zero in each row, because a box shows a single side. The upper
    // row has its pins at y 44, the bottom 16 units of a box 60 high, and the lower row has them
    // at y 0, so the two rows face each other.
    const struct
    {
        juce::uint32 node;
        juce::Rectangle<int> bounds;
        int inputs, outputs;
        int pinY;
    } boxes[] = {
        {winIn, {78, 277, 260, 60}, 12, 0, 0},  {winOut, {495, 277, 260, 60}, 0, 12, 0},
        {asioIn, {435, 4, 180, 60}, 8, 0, 44},  {asioOut, {643, 4, 180, 60}, 0, 8, 44},
        {deviceIn, {18, 4, 180, 60}, 0, 8, 44}, {deviceOut, {227, 4, 180, 60}, 8, 0, 44},
    };
    for (const auto& b : boxes)
    {
        const auto* box = page->getBoxForNode (b.node);
        ASSERT_NE (box, nullptr);
        const auto label = RouteGraph::nodeLabel (b.node);
        EXPECT_EQ (box->getBounds(), b.bounds) << label;
        EXPECT_EQ (box->getNumPins(), b.inputs + b.outputs) << label;
        // Equals the count on the side that is shown, since the other is zero.
        const int total = b.inputs + b.outputs;
        for (int i = 0; i < total; ++i)
        {
            const auto* p = box->findPin (i, b.inputs > 0);
            ASSERT_NE (p, nullptr) << label << " pin " << i;
            // Pin centres lie 20 apart, starting 20 from the left edge; subtracting half the pin
            // width of 16 gives 12 for the first pin and 232 for the twelfth.
            EXPECT_EQ (p->getBounds(), juce::Rectangle<int> (20 * (i + 1) - 8, b.pinY, 16, 16)) << label << " " << i;
        }
        EXPECT_EQ (box->findPin (0, b.inputs == 0), nullptr) << label << " shows no pin on its other side";
    }
    EXPECT_EQ (page->getNumConnectors(), 0);
}

// The width is the largest of 100, 20 for each pin of the fuller side plus 20, and the text width
// plus 16. Twelve pins give 260 and a text of 250 gives 266. The text part stops growing at 300,
// so 301 still gives 316 and adds height instead.
TEST (GraphEditorGeometry, BoxSizesFromPinsAndNameWidth)
{
    const struct
    {
        int inputs, outputs, textWidth;
        juce::Rectangle<int> size;
    } cases[] = {
        {12, 12, 52, {0, 0, 260, 60}},                                // the computer's boxes
        {8, 8, 52, {0, 0, 180, 60}},                                  // the others
        {0, 0, 10, {0, 0, 100, 60}},                                  // never narrower than 100
        {2, 3, 250, {0, 0, 266, 60}},                                 // a long name widens the box
        {2, 3, 300, {0, 0, 316, 60}},  {2, 3, 301, {0, 0, 316, 100}}, // past 300 the name wraps: taller, no wider
    };
    for (const auto& c : cases)
        EXPECT_EQ (FilterComponent::sizeFor (c.inputs, c.outputs, c.textWidth), c.size)
            << c.inputs << "/" << c.outputs << "/" << c.textWidth;

    // Pins divide the width into one more part than there are pins: 260 / 13 puts the first centre
    // at 20, and 100 / 3 puts it at 33.3, which less 8 is truncated to 25.
    EXPECT_EQ (FilterComponent::pinBoundsFor ({0, 0, 260, 60}, 0, 12, true), juce::Rectangle<int> (12, 0, 16, 16));
    EXPECT_EQ (FilterComponent::pinBoundsFor ({0, 0, 180, 60}, 7, 8, false), juce::Rectangle<int> (152, 44, 16, 16));
    EXPECT_EQ (FilterComponent::pinBoundsFor ({0, 0, 100, 60}, 0, 2, false), juce::Rectangle<int> (25, 44, 16, 16));
}

TEST_F (GraphEditorFixture, CurvesMeetThePinEdgesThatFaceEachOther)
{
    RouteMatrix routes;
    // A single route keeps the arithmetic below readable: output pin 1 of the upper left box to
    // input pin 2 of the lower left one.
    routes.set ({deviceIn, 0, winIn, 1});
    setDriverRoutes (routes);
    makePage();

    ASSERT_EQ (page->getNumConnectors(), 1);
    const auto& c = connectorFor (connection (deviceIn, 0, winIn, 1));
    // DEVICE IN's pin 1 at (12, 44) in its box at (18, 4): its bottom edge; WIN IN's pin 2 at
    // (32, 0) in its box at (78, 277): its top edge.
    EXPECT_EQ (c.getStartPoint(), Point (38.0f, 64.0f));
    // The x is box 78 plus pin 32 plus half a pin, 8, which makes 118. The y is the box top
    // itself, because this pin sits at the top of its box.
    EXPECT_EQ (c.getEndPoint(), Point (118.0f, 277.0f));
    // The area starts 300 before the smaller coordinates and is 500 larger than the span between
    // the ends, which leaves 200 beyond the larger ones. A bowed curve needs that room outside its
    // ends.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (38 - 300, 64 - 300, 80 + 500, 213 + 500));
    EXPECT_EQ (page->pinPoint (deviceIn, 0, false), std::optional<Point> (Point (38.0f, 64.0f)));
    EXPECT_FALSE (page->pinPoint (deviceIn, 0, true).has_value()) << "a source shows no input pins";
}

TEST (GraphEditorGeometry, ConnectorBoundsAreTruncatedWholeUnits)
{
    // The fraction is cut towards zero, not rounded down: 5.5 - 300 is -294.5 and becomes -294.
    // The height 16.9 + 500 becomes 516.
    EXPECT_EQ (ConnectorComponent::boundsFor ({10.7f, 20.2f}, {5.5f, 3.3f}),
               juce::Rectangle<int> (-294, -296, 505, 516));
    // Ends that coincide still leave an area of 500 by 500, so a curve that has just been started
    // has somewhere to be drawn.
    EXPECT_EQ (ConnectorComponent::boundsFor ({400.0f, 300.0f}, {400.0f, 300.0f}),
               juce::Rectangle<int> (100, 0, 500, 500));
}

// A small tolerance is allowed because the control points come from float arithmetic. The size
// check returns early, which keeps the loop inside both vectors.
void expectPoints (const std::vector<Point>& actual, const std::vector<Point>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 0.001f) << "point " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 0.001f) << "point " << i;
    }
}

// The start and the control points of the one cubic segment of a curve.
std::vector<Point> cubicPoints (const juce::Path& curve)
{
    std::vector<Point> points;
    juce::Path::Iterator it (curve);
    while (it.next())
    {
        // A sub-path start carries one point and a cubic carries three, so a curve of one segment
        // yields four points in drawing order.
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            points.push_back ({it.x1, it.y1});
        if (it.elementType == juce::Path::Iterator::cubicTo)
            points.insert (points.end(), {{it.x1, it.y1}, {it.x2, it.y2}, {it.x3, it.y3}});
    }
    return points;
}

TEST (GraphEditorGeometry, SteepCurvesCarryAnArrowAndLevelOnesBowAwayFromTheirRow)
{
    // Steep: control points a third and two thirds of the way down, an arrow at the middle
    // pointing from start to end.
    expectPoints (cubicPoints (ConnectorComponent::curveFor ({0, 0}, {60, 300}, 64)),
                  {{0, 0}, {0, 99}, {60, 198}, {60, 300}});
    // One curve runs down and the other up and to the left, so an arrow that ignored the sign of
    // the direction would fail on the second.
    for (const auto& [start, end] : {std::pair<Point, Point>{{0, 0}, {60, 300}}, {{100, 300}, {20, 50}}})
    {
        const auto arrow = ConnectorComponent::arrowHeadFor (start, end);
        ASSERT_FALSE (arrow.isEmpty());
        const auto middle = (start + end) * 0.5f;
        const auto direction = (end - start) / start.getDistanceFrom (end);
        // The tip lies 4 units past the middle towards the end. For the first pair the middle is
        // (30, 150) and the tip about (30.8, 153.9).
        const auto tip = middle + direction * 4.0f;
        std::vector<Point> corners;
        // Closing the path adds no corner and is skipped. The tip is expected as the third corner,
        // so the order in which the arrow is built matters here.
        for (juce::Path::Iterator it (arrow); it.next();)
            if (it.elementType != juce::Path::Iterator::closePath)
                corners.push_back ({it.x1, it.y1});
        ASSERT_EQ (corners.size(), 3u);
        EXPECT_NEAR (corners[2].x, tip.x, 0.01f);
        EXPECT_NEAR (corners[2].y, tip.y, 0.01f);
        EXPECT_NEAR (arrow.getBounds().getCentreX(), middle.x, 5.0f);
    }

    // Level, low on the page: bows upwards by a third of the width; high: downwards. No arrow.
    expectPoints (cubicPoints (ConnectorComponent::curveFor ({0, 10}, {90, 40}, 277)),
                  {{0, 10}, {0, -20}, {90, 10}, {90, 40}});
    // The third argument decides the side. The width of 90 gives a bow of 30: with 277 the control
    // points rise from 10 and 40 to -20 and 10, and with 64 they drop to 40 and 70.
    expectPoints (cubicPoints (ConnectorComponent::curveFor ({0, 10}, {90, 40}, 64)),
                  {{0, 10}, {0, 40}, {90, 70}, {90, 40}});
    // The limit between level and steep is a vertical distance of 50: 49.9 still has no arrow and
    // exactly 50 has one.
    EXPECT_TRUE (ConnectorComponent::arrowHeadFor ({0, 10}, {90, 59.9f}).isEmpty());
    EXPECT_FALSE (ConnectorComponent::arrowHeadFor ({0, 10}, {90, 60}).isEmpty());
}

TEST_F (GraphEditorFixture, HitTestsLeaveTheEndsToThePinsAndTheMarginsToTheCurves)
{
    RouteMatrix routes;
    routes.set ({winOut, 0, deviceOut, 1});
    setDriverRoutes (routes);
    makePage();

    auto& c = connectorFor (connection (winOut, 0, deviceOut, 1));
    // Takes page coordinates and turns them into the connector's own. Rounding to whole units can
    // shift a point by half a unit along each axis, so the distances tested below stay clear of
    // the exact edge.
    const auto hits = [&] (Point p)
    {
        const auto local = c.getLocalPoint (page.get(), p).roundToInt();
        return c.hitTest (local.x, local.y);
    };
    const auto middle = pointOnCurve (c, 0.5f);
    // Two nearby points give the direction of the curve at its middle; turning that by a right
    // angle gives the sideways direction for the width checks.
    const auto along = pointOnCurve (c, 0.52f) - middle;
    const auto normal = Point (-along.y, along.x) / along.getDistanceFromOrigin();
    EXPECT_TRUE (hits (middle));
    EXPECT_TRUE (hits (middle + normal * 3.0f)) << "the hit path is 8 wide";
    EXPECT_TRUE (hits (middle - normal * 3.0f));
    // Half of the width is 4, so 3 to either side hits and 6 misses.
    EXPECT_FALSE (hits (middle + normal * 6.0f));
    EXPECT_FALSE (hits (middle - normal * 6.0f));
    EXPECT_FALSE (hits (pointOnCurve (c, 0.01f))) << "within 7 of an end the pin takes the click";
    EXPECT_FALSE (hits (pointOnCurve (c, 0.99f)));
    EXPECT_TRUE (hits (pointOnCurve (c, 0.1f)));

    auto& box = *page->getBoxForNode (winIn);
    EXPECT_TRUE (box.hitTest (130, 30));
    EXPECT_TRUE (box.hitTest (13, 2)) << "on pin 1";
    EXPECT_FALSE (box.hitTest (2, 30)) << "left margin";
    EXPECT_FALSE (box.hitTest (box.getWidth() - 6, 30)) << "right margin";
    // The sixth pin covers x 112 to 128 and the seventh starts at 132, so 130 falls in the gap
    // between them. The strip there belongs to no pin and lets the click through to what lies
    // behind.
    EXPECT_FALSE (box.hitTest (130, 10)) << "top strip between pins";
    EXPECT_FALSE (box.hitTest (130, 50)) << "bottom strip";
}

// -- dragging ---------------------------------------------------------------------------

TEST_F (GraphEditorFixture, PinToPinDragSendsTheOneCellAndDroppingItAgainStillWrites)
{
    makePage();
    // Capturing starts before the drag so that the line logged for the write's reply is not
    // missed.
    DebugLog::Capture log;
    auto& from = pin (deviceIn, 0, false);
    const auto target = centreOf (pin (winIn, 1, true));

    pressAndDrag (from, target);
    EXPECT_TRUE (page->isDragging());
    auto* dragged = page->getDraggingConnector();
    ASSERT_NE (dragged, nullptr);
    EXPECT_TRUE (dragged->isDestinationLoose());
    // While it is loose the end sits on the pin's centre; the finished curve ends on the pin's
    // edge instead, as the geometry tests above show.
    EXPECT_EQ (dragged->getEndPoint(), target) << "the loose end snaps to the pin's centre";
    EXPECT_EQ (dragged->getTooltip(), pin (winIn, 1, true).getTooltip());
    EXPECT_EQ (dragged->getTooltip(), "Right");
    EXPECT_EQ (writes(), 0u) << "nothing is written before the drop";

    // The release goes to the pin where the press began, even though the mouse is over another
    // one, which is how the framework delivers it.
    pin (deviceIn, 0, false).mouseUp (event (from, target, centreOf (from), true));
    settle();
    EXPECT_FALSE (page->isDragging());
    EXPECT_EQ (page->getDraggingConnector(), nullptr);
    EXPECT_EQ (page->getRouteGraph().getConnections(), std::vector<Connection>{connection (deviceIn, 0, winIn, 1)});
    // A cell is 28 times the destination row plus the source column. DEVICE IN starts at column 20
    // after 12 WIN OUT and 8 ASIO OUT channels, and WIN IN 1 is row 1, which gives 28 + 20 = 48.
    EXPECT_EQ (driverRoutes().connectedCells(), std::vector<int>{48});
    EXPECT_EQ (writes(), 1u);
    EXPECT_TRUE (log.contains ("set wire success"));
    EXPECT_NE (page->getConnectorFor (connection (deviceIn, 0, winIn, 1)), nullptr);

    // The same connection again: the graph refuses the duplicate, the write goes anyway.
    dragPin (pin (deviceIn, 0, false), target);
    EXPECT_EQ (page->getRouteGraph().getConnections().size(), 1u);
    EXPECT_EQ (writes(), 2u);
    EXPECT_EQ (driverRoutes().connectedCells(), std::vector<int>{48});
    EXPECT_EQ (page->getNumConnectors(), 1);

    // Dragged from the input end this time, to another source.
    dragPin (pin (winIn, 1, true), centreOf (pin (asioOut, 0, false)));
    // Both sources now feed the same input: a new route to an occupied destination is added beside
    // the old one and does not replace it.
    EXPECT_EQ (driverRoutes().connectedCells(), (std::vector<int>{12 + 28, 48}));
    EXPECT_EQ (page->getNumConnectors(), 2);
}

TEST_F (GraphEditorFixture, WrongDirectionDropSendsNothingAndRefusedSnapsAreNotShown)
{
    makePage();
    auto& from = pin (winOut, 3, false);
    const auto otherSource = centreOf (pin (deviceIn, 2, false));
    // The drag is stopped before the release so that the curve in hand can be looked at over a pin
    // that must refuse it.
    pressAndDrag (from, otherSource);
    EXPECT_EQ (page->getDraggingConnector()->getEndPoint(), otherSource) << "follows the mouse";
    EXPECT_TRUE (page->getDraggingConnector()->getTooltip().isEmpty()) << "no snap onto an output";
    from.mouseUp (event (from, otherSource, centreOf (from), true));
    settle();
    // The refusal has to come before the write, unlike a duplicate in the right direction, which
    // is still written.
    EXPECT_EQ (writes(), 0u);
    EXPECT_TRUE (page->getRouteGraph().getConnections().empty());
    EXPECT_EQ (page->getDraggingConnector(), nullptr);

    // A click on a pin is a drag that never left it: an output on an output, nothing sent.
    dragPin (from, centreOf (from));
    EXPECT_EQ (writes(), 0u);
}

TEST_F (GraphEditorFixture, CurvePulledOntoEmptySpaceIsRemovedAndTheRestIsWritten)
{
    RouteMatrix routes;
    routes.set ({deviceIn, 0, winIn, 1});
    routes.set ({winOut, 0, deviceOut, 0});
    setDriverRoutes (routes);
    makePage();

    auto& c = connectorFor (connection (deviceIn, 0, winIn, 1));
    pullOff (c, pointOnCurve (c, 0.5f), emptySpace);
    EXPECT_EQ (page->getRouteGraph().getConnections(), std::vector<Connection>{connection (winOut, 0, deviceOut, 0)});
    EXPECT_EQ (writes(), 1u);
    // DEVICE OUT starts at row 20 after the WIN IN and ASIO IN rows, so the remaining route is
    // cell 28 * 20 + 0 = 560. The write carries the whole matrix, which is why this untouched
    // route must be in it.
    EXPECT_EQ (driverRoutes().connectedCells(), std::vector<int>{560});
    EXPECT_EQ (page->getNumConnectors(), 1);
    EXPECT_EQ (page->getDraggingConnector(), nullptr);
}

TEST_F (GraphEditorFixture, CurvePulledOntoAWrongPinSendsNothingAndThePollRestoresIt)
{
    RouteMatrix routes;
    routes.set ({deviceIn, 0, winIn, 1});
    setDriverRoutes (routes);
    makePage();

    auto& c = connectorFor (connection (deviceIn, 0, winIn, 1));
    // Taken near its destination end, that end is loose: an output pin cannot take it.
    pullOff (c, pointOnCurve (c, 0.9f), centreOf (pin (asioOut, 1, false)));
    EXPECT_EQ (writes(), 0u);
    // Picking the curve up already took its connection out of the graph. The refused drop does not
    // put it back, while the driver still has the route, so the next read shows it again.
    EXPECT_TRUE (page->getRouteGraph().getConnections().empty()) << "until the poll";
    EXPECT_EQ (page->getNumConnectors(), 0);

    EXPECT_EQ (page->getTimerInterval(), GraphEditorPanel::pollIntervalMs);
    EXPECT_EQ (GraphEditorPanel::pollIntervalMs, 500);
    poll();
    EXPECT_NE (page->getConnectorFor (connection (deviceIn, 0, winIn, 1)), nullptr);
    EXPECT_EQ (page->getTimerInterval(), GraphEditorPanel::pollIntervalMs) << "the poll goes on";
}

TEST_F (GraphEditorFixture, PullingACurveLoosensItsNearerEnd)
{
    RouteMatrix routes;
    routes.set ({deviceIn, 0, winIn, 1});
    routes.set ({deviceIn, 1, winIn, 2});
    setDriverRoutes (routes);
    makePage();

    // Near the destination: the source stays, the curve moves to another destination.
    auto& first = connectorFor (connection (deviceIn, 0, winIn, 1));
    // At 0.85 of the way the destination end is the nearer one, so the curve is dropped on an
    // input pin; at 0.15 below it needs an output pin.
    pullOff (first, pointOnCurve (first, 0.85f), centreOf (pin (deviceOut, 3, true)));
    // Near the source: the destination stays, the curve takes another source.
    auto& second = connectorFor (connection (deviceIn, 1, winIn, 2));
    // Looked up only after the first move has settled, so the pointer reflects the page as it is
    // after that edit.
    pullOff (second, pointOnCurve (second, 0.15f), centreOf (pin (winOut, 5, false)));

    // In cell order, the first is 61 and the second 664. The second term adds 28 for each
    // destination channel, and 580 is DEVICE IN 0 to DEVICE OUT 0.
    const std::vector<int> moved{5 + 28 * 2, 580 + 28 * 3}; // WIN OUT 5 -> WIN IN 2, DEVICE IN 0 -> DEVICE OUT 3
    EXPECT_EQ (page->getRouteGraph().buildRouteMatrix().connectedCells(), moved);
    EXPECT_EQ (driverRoutes().connectedCells(), moved);
    EXPECT_EQ (writes(), 2u);
}

TEST_F (GraphEditorFixture, PollLeavesTheGraphAloneDuringADrag)
{
    RouteMatrix routes;
    routes.set ({deviceIn, 0, winIn, 1});
    setDriverRoutes (routes);
    makePage();

    auto& c = connectorFor (connection (deviceIn, 0, winIn, 1));
    const auto grab = pointOnCurve (c, 0.5f);
    // Press and drag are sent by hand because the curve has to stay in hand over the following
    // polls; pullOff() would release it.
    c.mouseDown (event (c, grab, grab, false));
    c.mouseDrag (event (c, grab + Point (20, 0), grab, true));
    ASSERT_TRUE (page->isDragging());
    ASSERT_EQ (page->getDraggingConnector(), &c);

    // The driver's routing changes during the drag, so a poll that did read would bring in 14
    // routes and show up in the checks below.
    setDriverRoutes (RouteMatrix::softwareModeDefault());
    const auto sent = world->requestCount();
    poll();
    EXPECT_EQ (world->requestCount(), sent) << "no routing read during the drag";
    EXPECT_TRUE (page->getRouteGraph().getConnections().empty());
    EXPECT_EQ (page->getTimerInterval(), GraphEditorPanel::pollIntervalMs);

    // The graph's own change news refreshes the page but leaves the curve in hand alone.
    MessagePump::flush();
    // The same object must still be in hand: replacing it would delete the component that is to
    // receive the release.
    EXPECT_EQ (page->getDraggingConnector(), &c);
    EXPECT_EQ (page->getNumConnectors(), 0);

    // The drop on empty space writes the graph as it stands, which is empty, over the routing the
    // driver took on meanwhile. The later poll therefore finds nothing to bring back.
    c.mouseUp (event (c, emptySpace, grab, true));
    settle();
    poll();
    EXPECT_TRUE (page->getRouteGraph().getConnections().empty()) << "the drop wrote the graph as it was";
    EXPECT_TRUE (driverRoutes().connectedCells().empty());
}

TEST_F (GraphEditorFixture, BoxesDoNotMove)
{
    makePage();
    auto& box = *page->getBoxForNode (asioIn);
    const auto before = box.getBounds();
    const Point grab = box.getBounds().toFloat().getCentre();
    box.mouseDown (event (box, grab, grab, false));
    // A press in the middle of the box and a long drag would move it if the box handled dragging;
    // neither its position nor the driver may change.
    box.mouseDrag (event (box, grab + Point (100, 150), grab, true));
    box.mouseUp (event (box, grab + Point (100, 150), grab, true));
    EXPECT_EQ (box.getBounds(), before);
    EXPECT_EQ (writes(), 0u);
}

// -- the node menu and the Delete key -------------------------------------------------

TEST_F (GraphEditorFixture, DisconnectAllFromTheNodeMenuIsAskedThenWritesTheDriver)
{
    setDriverRoutes (RouteMatrix::softwareModeDefault());
    makePage();
    ASSERT_EQ (page->getNumConnectors(), 14);
    ScopedRecordingDialogs dialogs;
    auto& box = *page->getBoxForNode (deviceIn);
    const Point inside = box.getBounds().toFloat().getCentre();
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // Queues the menu choice, then presses. The menu is answered within the press, but the
    // question is posted for later, so one more dialog is recorded at first and a second after the
    // messages have run. Without a queued confirm answer the question counts as cancelled.
    const auto chooseDisconnectAll = [&]
    {
        const auto before = dialogs->shown.size();
        dialogs->menuAnswers.push_back (FilterComponent::disconnectAllItem);
        box.mouseDown (event (box, inside, inside, false, right));
        EXPECT_EQ (dialogs->shown.size(), before + 1) << "the question comes after the press is handled";
        EXPECT_TRUE (MessagePump::runUntil ([&] { return dialogs->shown.size() == before + 2; }));
        settle();
    };

    // Dismissed: nothing changes.
    box.mouseDown (event (box, inside, inside, false, right));
    settle();
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].kind, "menu");
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("断开所有连接"));

    // A left press shows no menu.
    box.mouseDown (event (box, inside, inside, false));
    EXPECT_EQ (dialogs->shown.size(), 1u);

    // Chosen, then cancelled in the question: nothing changes either.
    chooseDisconnectAll();
    // Two menus and one question: the left press in between added none.
    ASSERT_EQ (dialogs->shown.size(), 3u);
    const auto& question = dialogs->shown[2];
    EXPECT_EQ (question.kind, "confirm");
    EXPECT_EQ (question.icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (question.title, utf8 ("提示"));
    EXPECT_EQ (question.text, utf8 ("确定要断开所有连接吗?"));
    EXPECT_EQ (question.okText, utf8 ("断开"));
    EXPECT_EQ (question.cancelText, utf8 ("取消"));
    EXPECT_EQ (writes(), 0u);
    EXPECT_EQ (page->getNumConnectors(), 14);

    dialogs->confirmAnswers.push_back (true);
    chooseDisconnectAll();
    auto expected = RouteMatrix::softwareModeDefault();
    for (const auto& route : std::vector<RouteMatrix::Route>{
             {deviceIn, 0, asioIn, 0}, {deviceIn, 1, asioIn, 1}, {deviceIn, 2, winIn, 0}, {deviceIn, 3, winIn, 1}})
        expected.set (route, 0);
    EXPECT_EQ (page->getRouteGraph().buildRouteMatrix(), expected);
    EXPECT_EQ (page->getNumConnectors(), 10);
    EXPECT_EQ (writes(), 1u);
    EXPECT_EQ (driverRoutes(), expected);
    poll();
    EXPECT_EQ (page->getNumConnectors(), 10) << "the poll does not bring them back";

    // The driver gone while the question is up: the answer changes nothing.
    dialogs->confirmAnswers.push_back (true);
    // Disables the page between the question and its answer. The confirmation must check the page
    // again after it returns, or it would write an edit that was allowed only when the menu was
    // opened.
    dialogs->whileAsking = [&] { page->setEnabled (false); };
    auto& asio = *page->getBoxForNode (asioOut);
    const Point asioInside = asio.getBounds().toFloat().getCentre();
    dialogs->menuAnswers.push_back (FilterComponent::disconnectAllItem);
    asio.mouseDown (event (asio, asioInside, asioInside, false, right));
    // Once the queued answer has been taken, the question has been asked and answered, and the
    // unchanged counts below mean something.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return dialogs->confirmAnswers.empty(); }));
    settle();
    EXPECT_EQ (writes(), 1u);
    EXPECT_EQ (page->getNumConnectors(), 10);
}

TEST_F (GraphEditorFixture, EscapeDropsTheCurveInHandAndWritesNothing)
{
    RouteMatrix routes;
    routes.set ({deviceIn, 0, winIn, 1});
    setDriverRoutes (routes);
    makePage();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (page->keyPressed (escape)) << "without a drag Escape is not the page's";

    // From a pin: the curve goes, and the release on a pin that would take it adds nothing.
    auto& from = pin (winOut, 0, false);
    const auto target = centreOf (pin (deviceOut, 0, true));
    pressAndDrag (from, target);
    ASSERT_TRUE (page->isDragging());
    // Escape ends the drag without waiting for a release. The mouse button is still down at this
    // point, so the pin goes on receiving the drag and release events sent below.
    EXPECT_TRUE (page->keyPressed (escape));
    EXPECT_FALSE (page->isDragging());
    EXPECT_EQ (page->getDraggingConnector(), nullptr);
    from.mouseDrag (event (from, target, centreOf (from), true));
    from.mouseUp (event (from, target, centreOf (from), true));
    settle();
    EXPECT_EQ (writes(), 0u);
    EXPECT_EQ (page->getNumConnectors(), 1);

    // A curve pulled off is back at once, not at the next poll. Escape deletes the curve in
    // hand, so no release reaches it.
    auto& c = connectorFor (connection (deviceIn, 0, winIn, 1));
    const auto grab = pointOnCurve (c, 0.5f);
    c.mouseDown (event (c, grab, grab, false));
    c.mouseDrag (event (c, emptySpace, grab, true));
    // The existing curve itself is in hand and its connection has left the graph, so Escape must
    // put it back from the page's own state and not from a driver read.
    ASSERT_EQ (page->getDraggingConnector(), &c);
    ASSERT_TRUE (page->getRouteGraph().getConnections().empty());
    EXPECT_TRUE (page->keyPressed (escape));
    settle();
    EXPECT_EQ (writes(), 0u);
    EXPECT_EQ (page->getRouteGraph().getConnections(), std::vector<Connection>{connection (deviceIn, 0, winIn, 1)});
    EXPECT_NE (page->getConnectorFor (connection (deviceIn, 0, winIn, 1)), nullptr);
    // A cancelled pull takes a connection out and puts it back, and that pair must not be left as
    // an undo step.
    EXPECT_EQ (page->getHistory().undoable(), 0u) << "nothing to undo";
}

TEST_F (GraphEditorFixture, DeleteKeyRemovesTheSelectedConnection)
{
    setDriverRoutes (RouteMatrix::hardwareModeDefault());
    makePage();
    // One of the six default routes. After the key, five curves remain and the write must match
    // the default with this one cell cleared.
    const auto gone = connection (winOut, 2, deviceOut, 0);
    auto& c = connectorFor (gone);
    EXPECT_TRUE (c.getWantsKeyboardFocus());

    // Another key is reported as not used, so it can travel on to the parent components.
    EXPECT_FALSE (c.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (writes(), 0u);

    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    settle();
    EXPECT_EQ (page->getConnectorFor (gone), nullptr);
    EXPECT_EQ (page->getNumConnectors(), 5);
    EXPECT_EQ (writes(), 1u);
    auto expected = RouteMatrix::hardwareModeDefault();
    expected.set ({winOut, 2, deviceOut, 0}, 0);
    EXPECT_EQ (driverRoutes(), expected);
}

// -- the driver -------------------------------------------------------------------------

TEST_F (GraphEditorFixture, WithoutADriverSixBoxesAndNoCurves)
{
    setDriverRoutes (RouteMatrix::softwareModeDefault());
    // Has to be cleared before makePage(), which reads it when it sets up the requests. The
    // driver's routes are set as well, to show that none of them reach the page.
    driverOpen = false;
    makePage();
    int boxes = 0;
    for (auto* child : page->getChildren())
        boxes += dynamic_cast<FilterComponent*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (boxes, 6);
    EXPECT_EQ (page->getNumConnectors(), 0);

    // A drop still tries the write; its failure is only a debug line.
    DebugLog::Capture log;
    // The drop adds the connection to the graph first and then sends the write, so the failure
    // must also take the new curve away again.
    dragPin (pin (deviceIn, 0, false), centreOf (pin (winIn, 0, true)));
    EXPECT_TRUE (log.contains ("set wire fail"));
    EXPECT_EQ (page->getNumConnectors(), 0) << "the failed write brings the driver's (empty) routing back";
}

// The page asks for one read at a time however often its timer fires, and a read from
// before the user's edit never takes the new curve away.
TEST_F (GraphEditorFixture, OneReadAtATimeAndAStaleReadKeepsTheEdit)
{
    makePage();
    // With the gate closed, requests stay inside the fake driver, which keeps the first read
    // unanswered while the timer ticks and the user edits.
    world->setGate (true);
    page->timerCallback();
    // Waits until the read has reached the driver and left the queue, so that the queue count
    // below covers later requests alone.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return world->requestsHeld() == 1; }));
    page->timerCallback();
    page->timerCallback();
    // The mouse helper is used directly because the fixture's dragPin() waits for its requests,
    // and those cannot finish while the gate is closed.
    mouse->dragPin (pin (deviceIn, 0, false), centreOf (pin (winIn, 1, true)));
    EXPECT_EQ (requests->queued(), 1u) << "the write only: no read queued behind the one held";
    // The held read is answered first, with no routes, and the write follows. The poll afterwards
    // reads a driver that already has the new route, so the curve must survive both replies.
    world->setGate (false);
    settle();
    poll();

    EXPECT_EQ (page->getRouteGraph().getConnections(), std::vector<Connection>{connection (deviceIn, 0, winIn, 1)})
        << "the held read (no routes) is older than the edit";
    EXPECT_EQ (driverRoutes().connectedCells(), std::vector<int>{48});
}

// Disabled while no driver is connected, the page shows the routing and takes no edit.
TEST_F (GraphEditorFixture, ADisabledPageTakesNoEdit)
{
    setDriverRoutes (RouteMatrix::hardwareModeDefault());
    makePage();
    page->setEnabled (false);
    ScopedRecordingDialogs dialogs;
    const auto kept = connection (winOut, 2, deviceOut, 0);
    auto& curve = connectorFor (kept);

    dragPin (pin (deviceIn, 0, false), centreOf (pin (winIn, 1, true)));
    // The pull has to be refused at the press: if the connection left the graph there, the matrix
    // comparison below would fail even though nothing is written.
    pullOff (curve, pointOnCurve (curve, 0.5f), emptySpace);
    EXPECT_FALSE (curve.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    auto& box = *page->getBoxForNode (deviceIn);
    const Point inside = box.getBounds().toFloat().getCentre();
    box.mouseDown (event (box, inside, inside, false, juce::ModifierKeys::rightButtonModifier));

    EXPECT_TRUE (dialogs->shown.empty()) << "no node menu";
    EXPECT_EQ (writes(), 0u);
    EXPECT_EQ (page->getRouteGraph().buildRouteMatrix(), RouteMatrix::hardwareModeDefault());
    EXPECT_EQ (page->getNumConnectors(), 6);
    EXPECT_NE (page->getConnectorFor (kept), nullptr);

    // A curve in the user's hand when the page is disabled is dropped at once.
    page->setEnabled (true);
    // Starts a drag and leaves it open, so that disabling the page has a curve to drop.
    pressAndDrag (pin (deviceIn, 0, false), centreOf (pin (winIn, 1, true)));
    ASSERT_NE (page->getDraggingConnector(), nullptr);
    page->setEnabled (false);
    EXPECT_EQ (page->getDraggingConnector(), nullptr);
    EXPECT_FALSE (page->isDragging());
    // The release still arrives after the curve is gone, and without a drag under way it must do
    // nothing.
    pin (deviceIn, 0, false).mouseUp (event (pin (deviceIn, 0, false), centreOf (pin (winIn, 1, true)), {}, true));
    EXPECT_EQ (writes(), 0u);

    page->setEnabled (true);
    dragPin (pin (deviceIn, 0, false), centreOf (pin (winIn, 1, true)));
    EXPECT_EQ (writes(), 1u) << "enabled again, it takes edits";
}

TEST_F (GraphEditorFixture, PollFollowsTheDriver)
{
    makePage();
    RouteMatrix routes;
    // Both boxes are in the upper row, so this route gives a level curve with its two ends at y
    // 64.
    routes.set ({asioOut, 7, asioIn, 0});
    setDriverRoutes (routes);
    poll();
    EXPECT_NE (page->getConnectorFor (connection (asioOut, 7, asioIn, 0)), nullptr);

    // Level curve high on the page: it bows downwards, below both of its ends.
    const auto& c = connectorFor (connection (asioOut, 7, asioIn, 0));
    const auto lowest = pointOnCurve (c, 0.5f);
    // The ends are 348 apart, so the control points drop by 116 and the middle of the curve by
    // three quarters of that, 87. The margin of 10 only has to tell downwards from upwards or
    // straight.
    EXPECT_GT (lowest.y, c.getStartPoint().y + 10);

    setDriverRoutes ({});
    poll();
    EXPECT_EQ (page->getNumConnectors(), 0);
}

TEST_F (GraphEditorFixture, AHiddenPageReadsNothingAndRunsNoTimerUntilShown)
{
    setDriverRoutes (RouteMatrix::softwareModeDefault());
    // Gives the page its size and a running request thread but does not show it, so anything it
    // read or built at this stage would be visible in the checks.
    makeHiddenPage();
    settle();
    EXPECT_EQ (reads(), 0u);
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_FALSE (page->showsTooltips()) << "the tooltip window's timer would tick for nothing";
    EXPECT_TRUE (page->getChildren().isEmpty()) << "laid out when first shown";

    page->setVisible (true);
    settle();
    // Comes from the act of showing, not from a tick: the timer's first tick would be 500 ms away.
    EXPECT_EQ (reads(), 1u) << "shown with the driver's routing at once";
    EXPECT_EQ (page->getNumConnectors(), 14);
    EXPECT_NE (page->getBoxForNode (deviceIn), nullptr);
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_TRUE (page->showsTooltips());

    page->setVisible (false);
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_FALSE (page->showsTooltips());
}

TEST_F (GraphEditorFixture, APollMakesAndDeletesOnlyTheCurvesOfCellsThatChanged)
{
    const auto before = RouteMatrix::softwareModeDefault();
    setDriverRoutes (before);
    makePage();
    // Remembers which component draws which cell. The addresses are compared later but not
    // followed, because a poll may have deleted some of the components.
    std::map<int, const ConnectorComponent*> shown;
    for (const int cell : before.connectedCells())
    {
        const auto r = RouteMatrix::routeOf (cell);
        shown[cell] =
            page->getConnectorFor (connection (r.sourceNode, r.sourceChannel, r.destinationNode, r.destinationChannel));
        ASSERT_NE (shown[cell], nullptr);
    }

    // One route is removed and one added, so the count stays at 14 and cannot by itself reveal a
    // curve that was wrongly kept or rebuilt.
    auto after = before;
    after.set ({winOut, 0, deviceOut, 0}, 0);
    after.set ({asioOut, 7, asioIn, 0});
    setDriverRoutes (after);
    poll();
    MessagePump::flush(); // the graph's change message finds nothing more to do

    EXPECT_EQ (page->getNumConnectors(), 14);
    EXPECT_EQ (page->getConnectorFor (connection (winOut, 0, deviceOut, 0)), nullptr);
    EXPECT_NE (page->getConnectorFor (connection (asioOut, 7, asioIn, 0)), nullptr);
    for (const auto& [cell, connector] : shown)
    {
        const auto r = RouteMatrix::routeOf (cell);
        const auto* now =
            page->getConnectorFor (connection (r.sourceNode, r.sourceChannel, r.destinationNode, r.destinationChannel));
        // The removed cell is left out, since its curve is expected to be gone.
        if (after.cells[static_cast<size_t> (cell)] != 0)
        {
            // The same address means that the component was kept through the poll instead of being
            // deleted and made again.
            EXPECT_EQ (now, connector) << "cell " << cell << " kept its curve";
        }
    }

    // Every cell at once, and back.
    RouteMatrix full;
    // Connects all 28 source channels to all 28 destination channels, 784 routes, so the update is
    // also run from a few curves to the full set and down to none.
    full.cells.fill (1);
    setDriverRoutes (full);
    poll();
    EXPECT_EQ (page->getNumConnectors(), RouteMatrix::cellCount);
    EXPECT_EQ (page->getRouteGraph().getConnections().size(), static_cast<size_t> (RouteMatrix::cellCount));
    setDriverRoutes ({});
    poll();
    EXPECT_EQ (page->getNumConnectors(), 0);
    EXPECT_TRUE (page->getRouteGraph().getConnections().empty());
}
} // namespace
