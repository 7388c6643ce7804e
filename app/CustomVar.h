#pragma once
// State the restaurant and the kitchen share across scene changes. Not persisted: every start of
// the application begins from the initial values below.

namespace eng {
class Node;
}

class CustomVar {
public:
    static int idxSelectedPelanggan;     // seat (0-3) of the customer being served; -1 none
    static int idxSelectedPesanan;       // recipe (1-8) of that order; -1 none
    static int idxPelangganBerdiri;      // kind (0-3) of the customer waiting at the door; -1 none
    static int idxPesananPelanggan[4];   // per seat: recipe ordered there; -1 empty
    static int idxPelangganDuduk[4];     // per seat: kind sitting (or last sat) there; -1
    static bool kursiPelanggan[4];       // per seat: taken by a customer with an open order
    static bool sudahMasukSceneRequest;  // the restaurant has been opened at least once
    static int RequestMenu;              // recipe chosen with the cook button (initial 7)
    static int callerScene;              // recipe in the oven or on the serving table (initial 4)

    // Back to the initial values (tests and the simulator).
    static void reset();

    // Adds `child` to `parent` (z 0) and keeps it on screen where it was, for a parent anchored at
    // its centre, unscaled and unturned: local = child - parent + parent size / 2, both positions
    // taken before the call in their common former parent's space.
    static void addChildToParent(eng::Node* parent, eng::Node* child);
    // The same position change for a child already attached whose position was given in the
    // parent's former coordinates.
    static void setPositionChildWithParent(eng::Node* parent, eng::Node* child);
};
