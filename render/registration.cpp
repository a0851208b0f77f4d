// Registration of the plugin with the FFGL layer; filled in with the FFGL layer itself.
