Set addin = CreateObject("VisioAddin.VisioAddinVL.1")
WScript.Echo "first " & addin.GetSettings()
addin.SetSettings &H18
WScript.Echo "then " & addin.GetSettings()
addin.SetSheetData "A1:B2", 0
WScript.Echo "range [" & addin.GetSheetRange() & "]"
addin.LayerOptionChanged Nothing, "flatten", 2
flattened = addin.InitLayerOptionSelectedItemIndex(Nothing)
addin.LayerOptionChanged Nothing, "retain", 0
WScript.Echo "layers " & flattened & " " & addin.InitLayerOptionSelectedItemIndex(Nothing)
' Without Visio there is no page, so this ends after the first step, which marks the flags.
addin.SetPDFPath "plan.pdf"
addin.ConvertToPdf
WScript.Echo "converted " & addin.GetSettings()
