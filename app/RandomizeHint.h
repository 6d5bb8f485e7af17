#pragma once

// How far the randomize hint moves a button's colours at frame n (0 .. 239): a triangle
// wave of 50 frames, faded in over the first 20 frames and out over the last 40.
float randomizeHintProportion (int frame);
float randomizeHintEnvelope (int frame);
float randomizeHintPulse (int frame);
