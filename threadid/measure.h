// A measurement as people write it: a diameter with its unit (0.247in, 6.2mm, 1-1/2", #10, a
// decimal comma) and a pitch (20tpi, 1.25mm), read into a value in one unit, or a reason why
// the text is none.
#pragma once

enum unit : unsigned char {
    INCH, // a diameter in inches
    MM,   // a diameter or a pitch in millimetres
    TPI,  // a pitch in threads per inch
};

struct measure {
    bool given;
    double value; // in u, more than 0
    unit u;
};

// Read text as a diameter (in inches or millimetres) into m: nullptr, or the reason it is no
// diameter as a short phrase ("no unit", "unknown unit \"cm\"").
const char* readdiameter(const char* text, measure& m);

// Read text as a pitch (tpi or millimetres) into m: nullptr, or the reason as readdiameter.
const char* readpitch(const char* text, measure& m);

// The inch diameter of a numbered size, #0 to #12 (0.060 + 0.013 n); false for any other n.
bool numberedsize(int n, double& inches);

// The forms each reader takes, for the messages.
constexpr const char* DIAMETER_FORMS =
    "accepted: 0.247in, 0.247\", 6.2mm, 6,35mm, 1/4in, 5/16\", 1-1/2in, \"1 1/2in\", #10";
constexpr const char* PITCH_FORMS = "accepted: 20tpi, 11.5tpi, 1.25mm";
