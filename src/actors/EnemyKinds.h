// The table of enemy kinds: the game's own (one file each) and any a test adds. Looked up by the controller's
// type or by the name level records use; the one place that builds an enemy of a kind.
#pragma once

#include "actors/EnemyKind.h"

#include <string_view>

class GamePlayHandler;
class NavMeshAgent;

class EnemyKinds {
public:
    // nullptr for a kind the table does not hold.
    static const EnemyKind* Find(EnemyType type);
    static const EnemyKind* Find(std::string_view name);

    // A kind beside the game's own; false (and nothing added) when its type or name is taken.
    static bool Add(EnemyKind kind);
    // Only added kinds go; the game's own stay.
    static void Remove(std::string_view name);

    // An enemy of the named kind at `place`: its body, then its behaviour as the record says, chasing the
    // mouse. A kind the table does not hold logs an error naming it and builds nothing (nullptr).
    static EnemyController* Build(std::string_view name, const EnemyPlace& place, GamePlayHandler& gp);
    // Writes the kind's values on the enemy and its agent.
    static void ApplyTuning(EnemyController& enemy, NavMeshAgent& agent, const EnemyKind& kind);
};

// The game's own kinds, one file each. Another kind is a value of EnemyType, a file like ScorpionKind.cpp with
// its record and body, its line here and in the table (EnemyKinds.cpp); level records then place it by name.
const EnemyKind& ScorpionKind();
const EnemyKind& CatKind();
