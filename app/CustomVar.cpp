/*
 * Defines the static state that outlives a scene change, and moves a child's position from the
 * space it shared with its parent into the parent's own.
 */
#include "app/CustomVar.h"

#include "engine/Node.h"

int CustomVar::idxSelectedPelanggan = -1;
int CustomVar::idxSelectedPesanan = -1;
int CustomVar::idxPelangganBerdiri = -1;
int CustomVar::idxPesananPelanggan[4] = {-1, -1, -1, -1};
int CustomVar::idxPelangganDuduk[4] = {-1, -1, -1, -1};
bool CustomVar::kursiPelanggan[4] = {false, false, false, false};
bool CustomVar::sudahMasukSceneRequest = false;
int CustomVar::RequestMenu = 7;
int CustomVar::callerScene = 4;

// Repeats the initialisers above value for value, so a changed start value or a new field must be
// entered in both places.
void CustomVar::reset() {
    idxSelectedPelanggan = -1;
    idxSelectedPesanan = -1;
    idxPelangganBerdiri = -1;
    for (int i = 0; i < 4; ++i) {
        idxPesananPelanggan[i] = -1;
        idxPelangganDuduk[i] = -1;
        kursiPelanggan[i] = false;
    }
    sudahMasukSceneRequest = false;
    RequestMenu = 7;
    callerScene = 4;
}

void CustomVar::addChildToParent(eng::Node* parent, eng::Node* child) {
    // Both positions are read before the child moves into the parent.
    const eng::Vec2 childAt = child->getPosition();
    const eng::Vec2 parentAt = parent->getPosition();
    const eng::Size size = parent->getContentSize();
    parent->addChild(child, 0);
    // Child x 300, parent x 200 and width 100 give 300 - 200 + 50 = 150.
    child->setPosition(childAt.x - parentAt.x + size.width * 0.5f,
                       childAt.y - parentAt.y + size.height * 0.5f);
}

void CustomVar::setPositionChildWithParent(eng::Node* parent, eng::Node* child) {
    // Call once per child: in the example above a second call would turn 150 into 0.
    const eng::Vec2 childAt = child->getPosition();
    const eng::Vec2 parentAt = parent->getPosition();
    const eng::Size size = parent->getContentSize();
    child->setPosition(childAt.x - parentAt.x + size.width * 0.5f,
                       childAt.y - parentAt.y + size.height * 0.5f);
}
