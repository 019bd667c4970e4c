-- Opens the test session and prints "label value" for each of the plug-in's input
-- control ports, as the host holds them, and "automation label state" for automated ones.
local dir = os.getenv ("AMBREL_SESSION_DIR")
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start ()
local s = load_session (dir, "test")
assert (s, "cannot open the session")
for r in Session:get_routes ():iter () do
	local i = 0
	while true do
		local proc = r:nth_plugin (i)
		if proc:isnil () then break end
		local pi = proc:to_insert ()
		local plug = pi:plugin (0)
		if plug:name () == "Ambrel HX2710" then
			for n = 0, plug:parameter_count () - 1 do
				if plug:parameter_is_control (n) and plug:parameter_is_input (n) then
					local c = pi:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, n), false)
					if not c:isnil () then
						print ("value " .. plug:parameter_label (n) .. " " .. string.format ("%.6f", c:get_value ()))
						if c:automation_state () ~= ARDOUR.AutoState.Off then
							print ("automation " .. plug:parameter_label (n) .. " " .. c:alist ():size ())
						end
					end
				end
			end
		end
		i = i + 1
	end
end
close_session ()
