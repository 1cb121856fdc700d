#pragma once
// What the farm keeps of the game screen's controls: the field view, the
// status panel, the weather and time dial and the well. Their looks and
// input come with the controls themselves.
#include "verdel/controls/field_control.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/well_control.h"
#include "verdel/controls/whether_time_control.h"
