// NavMeshAgent walking baked meshes frame by frame: paths round obstacles, stopping, bad input.
#include "NavTestSupport.h"

#include "platform/core/Time.h"
#include "platform/nav/NavMeshData.h"

namespace {
class NavMeshAgentTest : public NavTest {
protected:
    // A 20 x 20 room with a wall across the middle (x from -10 to 6 at z = 0), open on the +x side.
    void Room() {
        Floor("Floor", {0, 0, 0}, 20, 20);
        Block("Wall", {-2, 1, 0}, {16, 2, 0.5f});
        // ASSERT_TRUE returns from the function it stands in. Room must therefore return void, and
        // a failed bake ends Room but not the calling test.
        ASSERT_TRUE(NavMesh::Bake());
    }
    // Frames until the agent stops or `limit` seconds pass; true when it stopped.
    static bool WalkUntilStill(NavMeshAgent& a, float limit) {
        // The limit is turned into frames at 60 per second, so 10 s allow 600 steps.
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
            Frames(1);
            // The first three frames are not judged, since an agent that is only setting off may
            // still have zero velocity. Comparing with exactly 0 works because a stopped agent
            // reports a zero velocity, not a small remainder.
            if (i > 2 && glm::length(a.velocity()) == 0.0f) return true;
        }
        return false;
    }
};
} // namespace

TEST_F(NavMeshAgentTest, ReachesATargetRoundAnObstacleWithinItsStoppingDistance) {
    Room();
    NavMeshAgent& a = Agent("Cat", {-6, 0, -6});
    a.speed = 4.0f;
    a.stoppingDistance = 0.5f;
    Frames(1);
    ASSERT_TRUE(a.isOnNavMesh());
    Vector3 target(-6, 0, 6); // straight behind the wall
    ASSERT_TRUE(a.SetDestination(target));
    EXPECT_TRUE(a.hasPath());
    // The straight line is 12 long. Round the open end at x = 6 each half is over 13, so the path
    // must exceed 24; a shorter one would lead through the wall.
    EXPECT_GT(a.remainingDistance(), 2.0f * 12.0f) << "the way round the wall's open end";
    bool crossedWall = false;
    // Allows 20 s, enough for 80 units at speed 4, about three times the length of the way round.
    for (int i = 0; i < 60 * 20; ++i) {
        Vector3 before = a.transform().position();
        Frames(1);
        Vector3 after = a.transform().position();
        // Crossing z = 0 only where the wall is open (x > 6).
        if ((before.z < 0.0f) != (after.z < 0.0f) && after.x < 6.0f) crossedWall = true;
        if (i > 2 && glm::length(a.velocity()) == 0.0f) break;
    }
    EXPECT_FALSE(crossedWall) << "never through the wall";
    Vector3 p = a.transform().position();
    // Height is left out, because the mesh surface may lie slightly off the real floor.
    float flat = glm::length(Vector2(p.x - target.x, p.z - target.z));
    EXPECT_LE(flat, 0.5f + 0.05f);
    EXPECT_GE(flat, 0.4f) << "stops as it reaches the stopping distance, not on the spot";
    EXPECT_LE(a.remainingDistance(), 0.5f + 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.2f) << "stands on the floor";
}

TEST_F(NavMeshAgentTest, WalksAtItsSpeedInScaledTimeAndFacesTheWay) {
    Room();
    NavMeshAgent& a = Agent("Guide", {-8, 0, -5});
    a.speed = 2.0f;
    a.acceleration = 0.0f; // full speed at once
    // At this rate the quarter turn takes 0.025 s, so turning has no visible share in the distance
    // check.
    a.angularSpeed = 3600.0f;
    ASSERT_TRUE(a.SetDestination({8, 0, -5}));
    Frames(60);
    EXPECT_NEAR(a.transform().position().x, -8.0f + 2.0f, 0.05f);
    EXPECT_NEAR(glm::length(a.velocity()), 2.0f, 1e-3f);
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 1.0f) << "facing +x";
    Time::SetTimeScale(0.0001f); // the game's pause
    Frames(60);
    // At this scale a second of frames moves the agent 0.0002 units, which lies within the
    // tolerance.
    EXPECT_NEAR(a.transform().position().x, -6.0f, 1e-3f);
    Time::SetTimeScale(1.0f);
    a.isStopped = true;
    Frames(30);
    EXPECT_NEAR(a.transform().position().x, -6.0f, 1e-3f);
    EXPECT_EQ(a.velocity(), Vector3(0.0f));
    // No new destination is given: isStopped holds the agent without dropping its path, and 30
    // frames at speed 2 then bring it from -6 to -5.
    a.isStopped = false;
    Frames(30);
    EXPECT_NEAR(a.transform().position().x, -5.0f, 0.05f);
}

TEST_F(NavMeshAgentTest, TurnsAtItsAngularSpeed) {
    Room();
    NavMeshAgent& a = Agent("Cat", {-8, 0, -5});
    a.angularSpeed = 90.0f;
    ASSERT_TRUE(a.SetDestination({8, 0, -5}));
    Frames(30); // half a second: 45 degrees of the 90 needed
    EXPECT_NEAR(a.transform().eulerAngles().y, 45.0f, 2.0f);
    // Another second at 90 degrees per second would allow 135 in total, so this also checks that
    // the turn ends at 90 without overshooting.
    Frames(60);
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 0.5f);
}

TEST_F(NavMeshAgentTest, OffTheMeshItIsNotOnItWarnsOnceAndDoesNotMove) {
    Room();
    LogCapture logs;
    NavMeshAgent& a = Agent("Lost", {40, 0, 40});
    Frames(3);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({0, 0, -5}));
    EXPECT_FALSE(a.SetDestination({0, 0, -5}));
    Frames(3);
    // Six frames and two refused calls must still leave one line of each message, since a warning
    // repeated every frame would flood the log.
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Lost': failed to place the agent because it is not close enough to the "
                         "NavMesh"),
              1);
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Lost': SetDestination can only be called on an active agent that has "
                         "been placed on a NavMesh"),
              1);
    // Exact equality is meant: an agent that has no place on the mesh must not write its transform
    // at all.
    EXPECT_EQ(a.transform().position(), Vector3(40, 0, 40));
    // Warped onto the mesh it works.
    ASSERT_TRUE(a.Warp({5, 0, -5}));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.SetDestination({0, 0, -5}));
}

TEST_F(NavMeshAgentTest, ADisabledAgentKeepsStillAndRefusesDestinations) {
    Room();
    NavMeshAgent& a = Agent("Mouse1", {-8, 0, -5});
    ASSERT_TRUE(a.SetDestination({8, 0, -5}));
    Frames(30);
    Vector3 held = a.transform().position();
    // While disabled the agent counts as off the mesh, although its position has not changed, and
    // refused destinations do not replace the path it already has.
    a.SetEnabled(false);
    LogCapture logs;
    Frames(60);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({8, 0, 5}));
    EXPECT_FALSE(a.SetDestination({8, 0, 5}));
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Mouse1': SetDestination can only be called on an active agent that has "
                         "been placed on a NavMesh"),
              1);
    a.SetEnabled(true);
    // Enabling puts the agent back on the mesh at once, before any frame has run.
    EXPECT_TRUE(a.isOnNavMesh());
    Frames(30);
    EXPECT_GT(a.transform().position().x, held.x + 0.5f) << "walks on along its old path";
}

TEST_F(NavMeshAgentTest, DestinationsOffTheMeshOrOutOfReach) {
    // The floor ends at x = 5 and the island begins at x = 27, so no path can join them.
    Floor("Floor", {0, 0, 0}, 10, 10);
    Floor("Island", {30, 0, 0}, 6, 6); // not connected
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshAgent& a = Agent("Cat", {0, 0, 0});
    a.acceleration = 0.0f;
    LogCapture logs;
    // Just past the edge: the nearest polygon is used.
    ASSERT_TRUE(a.SetDestination({7, 0, 0}));
    // The mesh stops the agent radius of 0.5 short of the floor's edge, so the target at 7 is
    // pulled back to about 4.5.
    EXPECT_NEAR(a.destination().x, 5.0f - 0.5f, 0.2f);
    // On an island it cannot reach: it walks to the reachable point nearest to it.
    ASSERT_TRUE(a.SetDestination({30, 0, 0}));
    // destination() gives the point the agent will really walk to, not the one that was asked for.
    EXPECT_LT(a.destination().x, 5.0f);
    EXPECT_TRUE(WalkUntilStill(a, 10.0f));
    EXPECT_NEAR(a.transform().position().x, 5.0f - 0.5f, 0.2f);
    // Far from any mesh: no path, one warning, the old path is kept.
    EXPECT_FALSE(a.SetDestination({100, 0, 100}));
    EXPECT_FALSE(a.SetDestination({100, 0, 100}));
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Cat': no part of the NavMesh is near the destination; no path"), 1);
    // A NaN coordinate is refused with a message of its own, apart from the one for a point that
    // is too far away.
    EXPECT_FALSE(a.SetDestination({NAN, 0, 0}));
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Cat': SetDestination to a non-finite point ignored"), 1);
}

TEST_F(NavMeshAgentTest, NoMeshMeansNoPathAndOneWarning) {
    LogCapture logs;
    NavMeshAgent& a = Agent("Cat", {0, 0, 0});
    Frames(2);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));
    Frames(2);
    // One line covers both the frames without a mesh and the refused destination.
    EXPECT_EQ(logs.Count("NavMeshAgent on 'Cat': there is no baked NavMesh to walk on"), 1);
    // Once the scene bakes, the agent places itself.
    Floor("Floor", {0, 0, 0}, 10, 10);
    ASSERT_TRUE(NavMesh::Bake());
    // Placing happens while a frame runs, so one step is needed after the bake before the agent
    // stands on the mesh.
    Frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.SetDestination({3, 0, 3}));
}

TEST_F(NavMeshAgentTest, FollowsItsObjectWhenGameCodeMovesItAndCopiesWalkOnTheirOwn) {
    Room();
    NavMeshAgent& a = Agent("Guide", {-8, 0, -5});
    a.acceleration = 0.0f;
    a.speed = 2.0f;
    ASSERT_TRUE(a.SetDestination({8, 0, -5}));
    Frames(10);
    a.transform().SetPosition({0, 0, -8}); // teleported by a script
    Frames(1);
    // The agent takes over the position that the script set instead of pulling its object back to
    // where it had walked.
    EXPECT_NEAR(a.transform().position().z, -8.0f, 0.1f);
    EXPECT_TRUE(a.isOnNavMesh());
    Frames(60);
    // One second at speed 2 covers nearly 2 units of x on the slanted way from (0, -8) to (8, -5),
    // so 1 is a loose lower bound.
    EXPECT_GT(a.transform().position().x, 1.0f) << "still heading for its destination";

    GameObject& copy = Instantiate(a.gameObject());
    // Moved before its first frame, so the copy has to find its place at the new position, not at
    // the template's.
    copy.transform().SetPosition({-8, 0, 5});
    auto* b = copy.GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->hasPath()) << "a copy starts without its template's path";
    EXPECT_FLOAT_EQ(b->speed, 2.0f);
    ASSERT_TRUE(b->SetDestination({-8, 0, 8}));
    Frames(60);
    // At speed 2 one second takes the copy from z = 5 to about 7.
    EXPECT_GT(b->transform().position().z, 6.0f);
}

TEST_F(NavMeshAgentTest, FollowsAMovingTarget) {
    Room();
    NavMeshAgent& a = Agent("Cat", {8, 0, -8});
    a.speed = 6.0f;
    a.stoppingDistance = 1.0f;
    Vector3 mouse(8, 0, 8);
    for (int i = 0; i < 60 * 8; ++i) {
        mouse.x = 8.0f - static_cast<float>(i) * 0.02f; // walks west along the north side
        // The destination is set anew in every frame, so replanning must not stop the agent or
        // slow it to a crawl. The target moves at 1.2 units a second against the agent's 6.
        a.SetDestination(mouse);
        Frames(1);
    }
    Vector3 p = a.transform().position();
    // The bound is the stopping distance of 1 plus 0.2 for the target's last moves.
    EXPECT_LT(glm::length(Vector2(p.x - mouse.x, p.z - mouse.z)), 1.2f);
}

TEST_F(NavMeshAgentTest, ARebakeKeepsWalkingAgentsOnTheirWay) {
    Room();
    NavMeshAgent& a = Agent("Cat", {-8, 0, -5});
    a.acceleration = 0.0f;
    ASSERT_TRUE(a.SetDestination({8, 0, -5}));
    Frames(30);
    float x = a.transform().position().x;
    ASSERT_TRUE(NavMesh::Bake()); // the old polygons are gone
    Frames(30);
    // No destination is set after the second bake: the agent must find itself on the new polygons
    // and plan the rest of its way again.
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.transform().position().x, x + 1.0f);
}

TEST_F(NavMeshAgentTest, LongPathsAreFollowedToTheEnd) {
    // A serpentine of 15 lanes with pillars in them: the way across passes hundreds of polygons.
    Floor("Floor", {0, 0, 0}, 60, 60);
    for (int lane = 1; lane < 15; ++lane) {
        float z = -30.0f + 4.0f * static_cast<float>(lane);
        float gapAtEast = lane % 2 ? 1.0f : -1.0f; // alternate the open end
        // Each wall is 56 long in a floor 60 wide. Lane 1 is centred at x = -2 and runs from -30
        // to 26, leaving 4 units open in the east; lane 2 is centred at 2 and leaves the west
        // open.
        Block("Wall", {-gapAtEast * 2.0f, 1, z}, {56, 2, 0.3f});
    }
    for (int lane = 0; lane < 15; ++lane)
        for (int k = 0; k < 18; ++k)
            Block("Pillar", {-25.5f + 3.0f * static_cast<float>(k), 1, -28.0f + 4.0f * static_cast<float>(lane)},
                  {0.3f, 2, 0.3f});
    NavMeshBuildSettings s;
    s.agentRadius = 0.3f;
    ASSERT_TRUE(NavMesh::Bake(s));
    Vector3 from(-29, 0, -29), to(-29, 0, 29);
    NavMeshData* d = NavMesh::data();
    dtPolyRef a0, b0;
    Vector3 pa, pb;
    // Asks the mesh itself for the polygon path first, so that a scene change that shortens the
    // path is noticed here and the walk below does not pass without testing a long one.
    ASSERT_TRUE(d->FindNearest(from, Vector3(1), a0, pa));
    ASSERT_TRUE(d->FindNearest(to, Vector3(1), b0, pb));
    std::vector<dtPolyRef> path(4095);
    // Starts as true so that the check below holds only if FindPath really set it to false.
    bool partial = true;
    int n = d->FindPath(a0, pa, b0, pb, path.data(), static_cast<int>(path.size()), partial);
    EXPECT_FALSE(partial);
    ASSERT_GT(n, 256) << "the scene must give a long polygon path";

    NavMeshAgent& agent = Agent("Runner", from);
    agent.speed = 20.0f;
    agent.acceleration = 0.0f;
    ASSERT_TRUE(agent.SetDestination(to));
    // The way is roughly 800 units, about 40 s at speed 20, so 120 s leave ample room.
    EXPECT_TRUE(WalkUntilStill(agent, 120.0f));
    Vector3 p = agent.transform().position();
    EXPECT_LT(glm::length(Vector2(p.x - to.x, p.z - to.z)), 0.1f);
}
