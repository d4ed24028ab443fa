// Traffic, police and rivals: everything on the course that drives by
// itself follows the lane lists of the map cells, waits at traffic lights,
// stop signs and crossings, slows behind other vehicles and collides; the
// police chase speeding players; the rivals follow their routes and their
// times are recorded or estimated.
#pragma once

#include <cstdint>

// Once per frame, in this order.
void objects_update();
void crossing_gate_update();
void police_update();

// No police car pursues any more (a ticket, a new car).
void police_pursuit_clear();
// The rivals' leg times (recorded or estimated) into their result records.
void opponent_times_finalize();

// Far address of the first waypoint record of the cell's lane list; sets
// place_angle to the cell word's high byte, lane_count and lane_count_byte.
uint32_t lane_list_for_cell(uint16_t cell);

// The steps of one frame's update, for the frame routine and its tests.
namespace traffic {
// Both bytes of a vehicle's heading move: the shown one 8 a frame towards the
// one aimed at. True when it changed.
bool heading_turn(uint16_t p);
// The vehicle p has reached its waypoint: the next one chosen and aimed at.
void waypoint_next(uint16_t p);
// The contacts between the moving vehicles and what is below them in the table.
void vehicle_contacts();
// Adds `tenths` (may be negative) to a time of (tenths, seconds, minutes) bytes
// at DS:at, with the carries; a time below 0 is 0, minutes stop at 255.
void clock_add_tenths(uint16_t at, int32_t tenths);
}  // namespace traffic

// Sets this module's entries of the race's routine table.
void sim_traffic_install();
