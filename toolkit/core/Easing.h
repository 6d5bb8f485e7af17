#pragma once

// The easing curve of an animation, 0 to 17:
//  0 in sine      1 out sine      2 in-out sine
//  3 in quad      4 out quad      5 in-out quad
//  6 in circ      7 out circ      8 in-out circ
//  9 in back     10 out back     11 in-out back
// 12 in elastic  13 out elastic  14 in-out elastic
// 15 in bounce   16 out bounce   17 in-out bounce
using EaseType = int;

// The eased value at elapsed time t of a change from b by c over duration d, in single
// precision. Every curve gives b at t = 0 and b + c at t = d; an unknown type gives 0.
float computeEasing (int easingType, float t, float b, float c, float d);
