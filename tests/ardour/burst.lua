ardour {
	["type"]    = "dsp",
	name        = "Ambrel Test Burst",
	category    = "Utility",
	license     = "MIT",
	author      = "Halvik",
	description = [[Test source: a tenth of a second of noise every two seconds while the transport rolls, computed from the play position, so every run and every export of a session plays the same samples.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local pos = Session:transport_sample ()
	for c = 1, #outs do
		local o = outs[c]:array ()
		for s = 1, n_samples do
			local t = pos + s - 1
			local v = 0.0
			if rolling and t % 96000 < 4800 then
				local x = (t * 1103515245 + 12345 + c * 7919) % 2147483648
				v = (x / 1073741824.0 - 1.0) * 0.25
			end
			o[s] = v
		end
	end
end
