-- Builds the test session: one stereo track with the test source and the plug-in
-- (Plate, Reverb 0.3), a session range of six seconds, and, when asked, automation
-- on the plug-in's reverb port: 0.3 until two seconds, rising to 0.9 at 2.5 seconds.
-- Arguments (environment): AMBREL_SESSION_DIR, AMBREL_URI, AMBREL_AUTOMATE (1/0).
local dir = os.getenv ("AMBREL_SESSION_DIR")
local uri = os.getenv ("AMBREL_URI")
local automate = os.getenv ("AMBREL_AUTOMATE") == "1"

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start ()
local s = create_session (dir, "test", 48000)
assert (s, "cannot create the session")

local tl = Session:new_audio_track (2, 2, nil, 1, "Rev", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local route = tl:front ()
local source = ARDOUR.LuaAPI.new_luaproc (Session, "Ambrel Test Burst")
assert (not source:isnil (), "no test source (is burst.lua in the scripts folder?)")
route:add_processor_by_index (source, 0, nil, true)
local p = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not p:isnil (), "the plug-in is not found")
route:add_processor_by_index (p, 1, nil, true)

local pi = p:to_insert ()
local plug = pi:plugin (0)
local function control (label)
	for i = 0, plug:parameter_count () - 1 do
		if plug:parameter_is_control (i) and plug:parameter_is_input (i) and plug:parameter_label (i) == label then
			return pi:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i), true)
		end
	end
	error ("no port " .. label)
end

control ("reverbType"):set_value (0.5, PBD.GroupControlDisposition.NoGroup)
control ("reverb"):set_value (0.3, PBD.GroupControlDisposition.NoGroup)
if automate then
	local c = control ("reverb")
	local al = c:alist ()
	al:add (Temporal.timepos_t (0), 0.3, false, true)
	al:add (Temporal.timepos_t (96000), 0.3, false, true)
	al:add (Temporal.timepos_t (120000), 0.9, false, true)
	c:set_automation_state (ARDOUR.AutoState.Play)
end

-- Lua cannot mark a session range: this range marker becomes one in the session file
-- (the test's driver renames it).
Session:locations ():add_range (Temporal.timepos_t (0), Temporal.timepos_t (6 * 48000))
-- A user saves some time after setting values: let the engine run the plug-in first.
ARDOUR.LuaAPI.usleep (500000)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session ready")
