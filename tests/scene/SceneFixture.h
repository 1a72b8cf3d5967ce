// Shared test support: a scene built as the clock window builds it, on a recording canvas, and
// freed again after every test; helpers to read the trace lines.
#pragma once

#include "platform/core/RecordingCanvas.h"
#include "scene/KonstVar.h"
#include "scene/Objekte.h"
#include "scene/Szene.h"
#include "scene/Tabellen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skalmo_test {

// Module state as at program start: everything zero or empty, then the module start.
void resetModule();

// The label at list index i.
KonstVar::TZStringObj& label(const KonstVar::TZList& liste, int i);

// A built scene (grundeinstellung, then the builders in aufbauen's order) scaled to 800 × 550.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the client size and rescales, as the full redraw does.
    static void groesse(std::int16_t breite, std::int16_t hoehe);
    // Trace lines of one object's zeichne.
    std::vector<std::string> zeichne(KonstVar::TZObj& obj);

    vcl::RecordingCanvas canvas;
};

}  // namespace skalmo_test
